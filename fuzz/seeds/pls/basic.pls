[playlist]
File1=Rock/a.mp3
Title1=A - a
Length1=12
file2 = /m/Pop/b%20c.mp3
File3=file:///m/Jazz/%23x.mp3
File4=..\Rock\d.mp3
File5=http://radio.example/live
NumberOfEntries=5
Version=2
