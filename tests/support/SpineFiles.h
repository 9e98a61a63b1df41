// A tiny skeleton of the skeletal animation runtime, written by tests: its JSON data, its atlas
// text and the atlas page as a PNG, described once here.
//
// The hero: bones root, torso (child of root at 0, 0) and head (child of torso at 0, 40,
// length 20); slots body (on torso, showing the 32 x 32 red region "body") and head (on head,
// showing the 32 x 32 green region "head"; its attachment "alt" shows the red region). The skin
// "red" shows the red region as the head. Events "hit" (1, 0.5, "pow") and "tick" (0, 0, "").
// Animations:
//   walk  (1 s): torso x 0 -> 100 linear; head rotation 0 -> 90 (0.5 s) -> 0; "hit" at 0.5
//                 with the integer 7.
//   jump  (1 s): torso y 0 held until 0.5 (stepped), 50 at 0.5, back to 0 at 1; head scale
//                 (1, 1) -> (2, 0.5).
//   blink (0.5 s): head colour white -> transparent white; head attachment "alt" from 0.25;
//                 "tick" at 0.25.
// The page (64 x 32) holds the red region on the left and the green one on the right. The same
// skeleton is also described as a SpineModel, to write in the binary form.
#pragma once

#include <string>

#include "tests/support/SpineModel.h"

namespace rooktest {

class TempDir;

// The skeleton JSON, the atlas text naming its page `pageName`.
std::string spineHeroJson();
std::string spineHeroAtlas(const std::string& pageName);
// The page image as PNG bytes.
std::string spineHeroPng();
// The hero as a model (the JSON above holds the same records).
SpineModel spineHeroModel();
// A skeleton with something of everything the format holds, none of it at its default: every
// transform mode, dark colours and blend modes, each kind of constraint, attachment and
// timeline, curves of each kind, skins that bring bones and constraints, events with sounds.
// Its regions are the hero's.
SpineModel spineEverythingModel();

// Writes hero.json, hero.skel (binary), hero.atlas and hero.png into `folder` (relative,
// ending in '/') of `dir`.
void writeSpineHero(const TempDir& dir, const std::string& folder);

} // namespace rooktest
