Function Twice(x)
  Return x * 2
End Function
