-- A triangle over the lower left of the view (in clip coordinates) drawn through the table
-- "gl" from a GL node's draw handler, with attribute 0 as its position.
local gltriangle = {}

-- Makes the array buffer of the triangle; call from inside a draw handler.
function gltriangle.buffer()
    local buffer = gl._createBuffer()
    gl._bindBuffer(34962, buffer)
    gl.bufferData(34962, 6, {-1, -1, 0, -1, -1, 0}, 35044)
    gl._bindBuffer(34962, 0)
    return buffer
end

-- Draws the triangle from the buffer with the program in use, blending off.
function gltriangle.draw(buffer)
    gl._bindBuffer(34962, buffer)
    gl.enableVertexAttribArray(0)
    gl.vertexAttribPointer(0, 2, 5126, false, 8, 0)
    gl.disable(3042)
    gl.drawArrays(4, 0, 3)
    gl.disableVertexAttribArray(0)
    gl._bindBuffer(34962, 0)
end

return gltriangle
