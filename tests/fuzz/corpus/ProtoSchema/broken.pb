
,
	bad.proto"
Bad
x (2.nowhere.Type
'
lonely.protomissing.proto"
Lonely