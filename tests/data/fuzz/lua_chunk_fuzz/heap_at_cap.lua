local head
pcall(function() while true do head = { head } end end)
while true do pcall(function() local x = {} end) end
