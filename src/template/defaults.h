// The built-in default template, the initial values of new items, and the name
// lookups of styles, page layouts and table definitions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// Builders: each fills its part with the built-in defaults, writes it to file
// and returns the number of items built. written (when given) tells whether the
// write succeeded; a failed write is reported through the error routine.
int32_t BuildDefaultStyles(std::vector<Style>& styles, const std::string& file, bool* written = nullptr);
int32_t BuildDefaultPageLayouts(std::vector<PageLayout>& layouts, const std::string& file, bool* written = nullptr);
int32_t BuildDefaultTableDefs(std::vector<TableFormat>& tables, const std::string& file, bool* written = nullptr);
int32_t BuildDefaultDocLayout(DocumentLayout& layout, const std::string& file, bool* written = nullptr);
// Both user-field levels without fields; writes nothing; returns 0.
int32_t InitUserFieldDefs(std::array<UserField, kNumUserFieldLevels>& fields);

// Initial values of new items; the caller passes a cleared record. The Document
// mode's default formats come from CurrentData.
void InitStyle(Style& style, int32_t n);
void InitPageLayout(PageLayout& layout, int32_t n);
void InitTableDef(TableFormat& definition, int32_t n);
void InitDocSection(DocSection& section, int32_t n);
void InitTopicContent(TopicContent& item, int32_t kind);
void InitTableContent(TopicContent& item);

// The index of the first item whose name equals name without regard to case; 1
// when none does (also for an empty name). The first forms search CurrentData.
int32_t FindStyle(const std::string& name);
int32_t FindPageLayout(const std::string& name);
int32_t FindTableDef(const std::string& name);
int32_t FindStyle(const TemplateData& data, const std::string& name);
int32_t FindPageLayout(const TemplateData& data, const std::string& name);
int32_t FindTableDef(const TemplateData& data, const std::string& name);

}  // namespace kelm
