// Record comparison: 0 when two records are equal, -1 when they differ. Each
// comparison looks at a fixed set of fields (counts first, array elements only
// up to the count); an editor ORs the result into its category's changed flag.
#pragma once
#include <array>
#include <cstdint>

#include "template/records.h"

namespace kelm {

int32_t StyleDiffers(const Style& a, const Style& b);
int32_t SFontDiffers(const SFont& a, const SFont& b);
int32_t ParStyleDiffers(const ParStyle& a, const ParStyle& b);
int32_t BorderDiffers(const Border& a, const Border& b);
int32_t ShadingDiffers(const Shading& a, const Shading& b);
int32_t TabStopDiffers(const TabStop& a, const TabStop& b);
int32_t PageLayoutDiffers(const PageLayout& a, const PageLayout& b);
int32_t PageDiffers(const Page& a, const Page& b);
int32_t ColumnsDiffer(const Columns& a, const Columns& b);
int32_t TableDiffers(const TableFormat& a, const TableFormat& b);
int32_t TableColumnDiffers(const TableColumn& a, const TableColumn& b);
int32_t TableRowDiffers(const TableRow& a, const TableRow& b);
int32_t SelectShadingDiffers(const SelectShading& a, const SelectShading& b);
int32_t SelectBorderDiffers(const SelectBorder& a, const SelectBorder& b);
int32_t DocSectionDiffers(const DocSection& a, const DocSection& b);
int32_t TopicTemplateDiffers(const TopicTemplate& a, const TopicTemplate& b);
int32_t TopicContentDiffers(const TopicContent& a, const TopicContent& b);
int32_t EnumerationDiffers(const Enumeration& a, const Enumeration& b);
// Include.Selected counts only while the option "Confirmations" is on.
int32_t IncludeDiffers(const Include& a, const Include& b);
int32_t UserFieldListDiffers(const UserField& a, const UserField& b);
int32_t UserFieldOptionsDiffer(const UserFieldOptions& a, const UserFieldOptions& b);
// The template part of two Settings records, with the VB version slot in use.
int32_t OptionsDiffer(const Settings& a, const Settings& b);

// -1 when any element is not 0, else 0.
template <typename T, size_t N>
int32_t AnyNonZero(const std::array<T, N>& flags) {
  for (const T& f : flags)
    if (f != 0) return -1;
  return 0;
}

}  // namespace kelm
