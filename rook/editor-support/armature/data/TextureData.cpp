/*
 * Makes texture descriptions and passes contours on to the list, where the order of adding gives
 * the index getContourData takes.
 */
#include "rook/editor-support/armature/data/TextureData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

TextureData* TextureData::create() { return newInitAutoreleased<TextureData>(); }

void TextureData::addContourData(ContourData* contourData) { contours.pushBack(contourData); }

ContourData* TextureData::getContourData(int index) { return contours.at(index); }

} // namespace rookstudio
