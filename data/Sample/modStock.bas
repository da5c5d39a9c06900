Attribute VB_Name = "modStock"
'---------------------------------------------------------------------------
' Purpose: Shared constants, types and helpers of the Stock Keeper sample
' Author: Zoë Brontë
' Notes: Every form and the stock class use these helpers.
'---------------------------------------------------------------------------
Option Explicit

Public Const APP_TITLE As String = "Stock Keeper"
Public Const DEFAULT_LOW_LEVEL As Long = 5
Private Const MAX_ITEMS As Integer = 100

' How full a shelf is.
Public Enum StockLevel
    slEmpty = 0
    slLow = 1
    slNormal = 2
End Enum

' One line of the stock list.
Public Type StockItem
    Name As String
    Quantity As Long
    Price As Currency
End Type

Public Declare Function GetTickCount Lib "kernel32" () As Long

Public LowLevel As Long

'---------------------------------------------------------------------------
' Purpose: Tells how full a shelf is from the quantity on it
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Public Function LevelOf(ByVal Quantity As Long) As StockLevel
    If Quantity <= 0 Then
        LevelOf = slEmpty
    ElseIf Quantity <= LowLevel Then
        LevelOf = slLow
    Else
        LevelOf = slNormal
    End If
End Function

'---------------------------------------------------------------------------
' Purpose: The words shown for a stock level
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Public Function LevelText(ByVal Level As StockLevel) As String
    Select Case Level
        Case slEmpty: LevelText = "empty"
        Case slLow: LevelText = "low"
        Case Else: LevelText = "in stock"
    End Select
End Function

'---------------------------------------------------------------------------
' Purpose: One line of the stock list, as the main form shows it
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Public Function FormatItem(Item As StockItem) As String
    FormatItem = Item.Name & " (" & Item.Quantity & ", " & _
        LevelText(LevelOf(Item.Quantity)) & ") at " & Format$(Item.Price, "0.00 €")
End Function

'---------------------------------------------------------------------------
' Purpose: Whether one more line fits in the list
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Public Function RoomForMore(ByVal Count As Long) As Boolean
    RoomForMore = Count < MAX_ITEMS
End Function

'---------------------------------------------------------------------------
' Purpose: Milliseconds since Windows started, for timing a refresh
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Public Function Elapsed(ByVal Since As Long) As Long
    Elapsed = GetTickCount() - Since
End Function
