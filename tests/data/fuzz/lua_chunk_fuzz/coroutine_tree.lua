pcall(coroutine.wrap(function() while true do end end))
local function grow() for i = 1, 50 do coroutine.resume(coroutine.create(grow)) end end
grow()
