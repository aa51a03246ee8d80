' The acceptance program: the same steps in each of the four languages.
Imports "util.vb"
Dim i As Integer, odds As Integer, s As String
Dim a[6], grid[3, 2], t
Dim N = 5, lo = 4, hi = 6
Dim names[3] As String, big, e As Double

Function Fact(n)
  If n <= 1 Then
    Return 1
  End If
  Return n * Fact(n - 1)
End Function

Sub Swap(ByRef x, ByRef y)
  Dim tmp = x
  x = y : y = tmp
End Sub

Function SumTo(n As Integer) As Integer
  Dim k, r = 0
  For k = 1 To n
    r += k
  Next
  Return r
End Function

Function Depth(n)
  If n = 0 Then
    Return 0
  End If
  Return Depth(n - 1) + 1
End Function

Sub Classify(v)
  Select Case v
  Case 1..3:
    Print("low")
  Case 4, 5:
    Print("mid")
  Case Else:
    Print("high")
  End Select
End Sub

rem arithmetic and precedence
Print(2 + 3 * 4)
Print((2 + 3) * 4)
Print(10 - 4 - 3)
Print(2 * 3 \ 4)
Print(7 Mod 3)
Print(7 / 2)
Print(-2 * 3)
Print(Not (1 > 2))
Print(8)
' strings
s = "abc" & "def"
Print(Length(s))
Print(Copy(s, 2, 3) & UpperCase("x") & IntToStr(Pos("d", s)))
s[1] = "X"
Print(s)
' loops of every kind
For i = 1 To N
  a[i] = i * i
Next
s = ""
For i = N To 1 Step -1
  s = s & IntToStr(a[i]) & ","
Next
Print(s)
i = 0 : odds = 0
While i < 10
  i = i + 1
  If i Mod 2 = 0 Then Continue
  odds += i
Wend
Print(odds)
i = 0
Do
  i += 1
  If i = 4 Then Break
Loop Until i >= 10
Print(i)
' two dimensions
For i = 0 To 2
  grid[i, 0] = i : grid[i, 1] = i * 10
Next
Print(grid[2, 0] + grid[2, 1])
' routines: recursion, var parameters
Print(Fact(N))
Dim p = 1, q = "x"
Swap(p, q)
Print(p)
Print(SumTo(4))
Print(Twice(21))
' select case
Classify(2) : Classify(5) : Classify(9)
' sets
If 3 In [1, 3..4] Then Print("in set")
If Not (7 In [1, 3..4]) Then
  Print("not in set")
End If
' exceptions
Try
  RaiseException("boom")
Catch
  Print(ExceptionMessage)
End Try
Try
  Try
    RaiseException("inner")
  Finally
    Print("finally")
  End Try
Catch
  Print("caught " & _
    ExceptionMessage)
End Try
' with
Set t = New TTally
With t
  Add(5)
  Add(7)
  Print(Total)
End With
Print(t.Count)
t.Free
' a case else after the last case; names as range bounds
Select Case N
Case 0:
  Print("zero")
Case Else:
  Print("else")
End Select
If N In [lo..hi] Then Print("in range")
Select Case N
Case lo..hi:
  Print("range")
End Select
' arrays of strings
For i = 0 To 2
  names[i] = Chr(Ord("a") + i)
Next
Print(names[0] & names[1] & names[2] & "y")
' Int64 where a real number is expected
big = 5000000000
e = big
Print(FloatToStr(big))
Print(e / 4)
' unary minus after an operator
Print(7 Mod (-3))
Print(N * (-1))
' deep recursion stops with an error the script catches
Try
  Print(Depth(100000))
Catch
  Print(ExceptionMessage)
End Try
Print(Depth(1000))
