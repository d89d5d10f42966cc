local t = {}
for i = 1, 2.3e5 do t[i] = {} end
while true do pcall(function() local x = { 1, 2, 3 } end) end
