xpcall(function() while true do end end, function() while true do end end)
while true do pcall(load, function() while true do end end) end
