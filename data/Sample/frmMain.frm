VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Stock Keeper"
   ClientHeight    =   4200
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   5400
   LinkTopic       =   "Form1"
   ScaleHeight     =   4200
   ScaleWidth      =   5400
   StartUpPosition =   3  'Windows Default
   Begin VB.ListBox lstStock 
      Height          =   2400
      Left            =   120
      TabIndex        =   6
      Top             =   1200
      Width           =   3855
   End
   Begin VB.CommandButton cmdOptions 
      Caption         =   "&Options..."
      Height          =   375
      Left            =   4080
      TabIndex        =   5
      Top             =   1200
      Width           =   1215
   End
   Begin VB.CommandButton cmdRemove 
      Caption         =   "&Remove"
      Height          =   375
      Left            =   4080
      TabIndex        =   4
      Top             =   600
      Width           =   1215
   End
   Begin VB.CommandButton cmdAdd 
      Caption         =   "&Add"
      Default         =   -1  'True
      Height          =   375
      Left            =   4080
      TabIndex        =   3
      Top             =   120
      Width           =   1215
   End
   Begin VB.TextBox txtQuantity 
      Height          =   285
      Left            =   1080
      TabIndex        =   2
      Text            =   "1"
      Top             =   600
      Width           =   855
   End
   Begin VB.TextBox txtName 
      Height          =   285
      Left            =   1080
      TabIndex        =   1
      Top             =   120
      Width           =   2895
   End
   Begin VB.Label lblStatus 
      Caption         =   "Ready"
      Height          =   255
      Left            =   120
      TabIndex        =   9
      Top             =   3840
      Width           =   5175
   End
   Begin VB.Label lblQuantity 
      Caption         =   "&Quantity:"
      Height          =   255
      Left            =   120
      TabIndex        =   8
      Top             =   600
      Width           =   855
   End
   Begin VB.Label lblName 
      Caption         =   "&Goods:"
      Height          =   255
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   855
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
'---------------------------------------------------------------------------
' Purpose: The main window: the stock list and the commands that change it
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Option Explicit

Private WithEvents mStock As CStock
Attribute mStock.VB_VarHelpID = -1
Private mWarnWhenLow As Boolean

Private Sub Form_Load()
    Set mStock = New CStock
    mWarnWhenLow = True
    Caption = APP_TITLE
    mStock.Add "Coffee beans", 12, 7.5
    mStock.Add "Tea leaves", 3, 4.2
    RefreshList
End Sub

'---------------------------------------------------------------------------
' Purpose: Adds the quantity typed to the goods named
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Private Sub cmdAdd_Click()
    If Len(Trim$(txtName.Text)) = 0 Then Exit Sub
    mStock.Add Trim$(txtName.Text), Val(txtQuantity.Text), 0
    RefreshList
End Sub

'---------------------------------------------------------------------------
' Purpose: Takes the quantity typed off the goods named
'---------------------------------------------------------------------------
Private Sub cmdRemove_Click()
    mStock.Remove Trim$(txtName.Text), Val(txtQuantity.Text)
    RefreshList
End Sub

'---------------------------------------------------------------------------
' Purpose: Shows the options dialog and takes its answers
'---------------------------------------------------------------------------
Private Sub cmdOptions_Click()
    If dlgOptions.Ask(mWarnWhenLow, mStock.LowLevel) Then
        mWarnWhenLow = dlgOptions.WarnWhenLow
        mStock.LowLevel = dlgOptions.LowLevel
        RefreshList
    End If
    Unload dlgOptions
End Sub

' A shelf became low or empty.
Private Sub mStock_LevelChanged(ByVal ItemName As String, ByVal NewLevel As StockLevel)
    If mWarnWhenLow And NewLevel <> slNormal Then
        lblStatus.Caption = ItemName & " is " & LevelText(NewLevel)
    End If
End Sub

'---------------------------------------------------------------------------
' Purpose: Fills the list from the stock
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Private Sub RefreshList()
    Dim i As Long
    Dim Started As Long
    Started = GetTickCount()
    lstStock.Clear
    For i = 1 To mStock.Count
        lstStock.AddItem mStock.Item(i)
    Next i
    lblStatus.Caption = mStock.Count & " goods listed in " & Elapsed(Started) & " ms"
End Sub
