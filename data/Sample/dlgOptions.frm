VERSION 5.00
Begin VB.Form dlgOptions 
   BorderStyle     =   3  'Fixed Dialog
   Caption         =   "Options"
   ClientHeight    =   1800
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   3840
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   MinButton       =   0   'False
   ScaleHeight     =   1800
   ScaleWidth      =   3840
   ShowInTaskbar   =   0   'False
   StartUpPosition =   1  'CenterOwner
   Begin VB.CommandButton cmdCancel 
      Cancel          =   -1  'True
      Caption         =   "Cancel"
      Height          =   375
      Left            =   2520
      TabIndex        =   4
      Top             =   1320
      Width           =   1215
   End
   Begin VB.CommandButton cmdOK 
      Caption         =   "OK"
      Default         =   -1  'True
      Height          =   375
      Left            =   1200
      TabIndex        =   3
      Top             =   1320
      Width           =   1215
   End
   Begin VB.TextBox txtLow 
      Height          =   285
      Left            =   2520
      TabIndex        =   2
      Top             =   600
      Width           =   735
   End
   Begin VB.CheckBox chkWarn 
      Caption         =   "&Warn when a shelf runs low"
      Height          =   255
      Left            =   120
      TabIndex        =   0
      Top             =   120
      Width           =   3615
   End
   Begin VB.Label lblLow 
      Caption         =   "&Low at or below:"
      Height          =   255
      Left            =   120
      TabIndex        =   1
      Top             =   600
      Width           =   2295
   End
End
Attribute VB_Name = "dlgOptions"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
'---------------------------------------------------------------------------
' Purpose: Asks how the stock list warns about low shelves
' Author: Zoë Brontë
'---------------------------------------------------------------------------
Option Explicit

Private mOK As Boolean

'---------------------------------------------------------------------------
' Purpose: Shows the dialog with the current options; True on OK
'---------------------------------------------------------------------------
Public Function Ask(ByVal Warn As Boolean, ByVal Low As Long) As Boolean
    chkWarn.Value = IIf(Warn, vbChecked, vbUnchecked)
    txtLow.Text = CStr(Low)
    mOK = False
    Show vbModal
    Ask = mOK
End Function

Public Property Get WarnWhenLow() As Boolean
    WarnWhenLow = (chkWarn.Value = vbChecked)
End Property

Public Property Get LowLevel() As Long
    LowLevel = Val(txtLow.Text)
    If LowLevel < 0 Then LowLevel = DEFAULT_LOW_LEVEL
End Property

Private Sub cmdOK_Click()
    mOK = True
    Hide
End Sub

Private Sub cmdCancel_Click()
    Hide
End Sub
