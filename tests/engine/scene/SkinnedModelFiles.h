#pragma once

#include <fstream>
#include <string>

// Small .x files for the skinned model's tests, and a way to write them.

inline void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Two bones skin four vertices:
//   v0 (1, 0, 0)  BoneA 1
//   v1 (0, 2, 0)  BoneB 1
//   v2 (1, 1, 0)  BoneA 0.5, BoneB 0.5
//   v3 (0, 0, 3)  BoneA 0.25, BoneB 0.75
// BoneA sits at (10, 0, 0) with an identity offset; BoneB scales by 2 and
// has the offset translation (0, -1, 0). The "walk" set moves BoneA from
// (10, 0, 0) to (20, 0, 0) over 10 ticks.
inline const char* const kTwoBoneModel = R"(xof 0303txt 0032
Frame Body {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
 }
 Mesh Skin {
  4;
  1.0;0.0;0.0;,
  0.0;2.0;0.0;,
  1.0;1.0;0.0;,
  0.0;0.0;3.0;;
  2;
  3;0,1,2;,
  3;1,3,2;;
  XSkinMeshHeader {
   2;
   2;
   2;
  }
  SkinWeights {
   "BoneA";
   3;
   0,2,3;
   1.0,0.5,0.25;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
  SkinWeights {
   "BoneB";
   3;
   1,2,3;
   1.0,0.5,0.75;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,-1.0,0.0,1.0;;
  }
 }
 Frame BoneA {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,10.0,0.0,0.0,1.0;;
  }
 }
 Frame BoneB {
  FrameTransformMatrix {
   2.0,0.0,0.0,0.0,0.0,2.0,0.0,0.0,0.0,0.0,2.0,0.0,0.0,0.0,0.0,1.0;;
  }
 }
}
AnimationSet walk {
 Animation {
  { BoneA }
  AnimationKey {
   2;
   2;
   0;3;10.0,0.0,0.0;;,
   10;3;20.0,0.0,0.0;;;
  }
 }
}
)";

// Frames A (rest translation (1, 2, 3)), B and C under Root, and one set of
// each kind of track:
//   walk         A: position 0 -> (10,0,0) over 10 ticks; B: 0 -> (40,0,0)
//                over 40; C: one position key (1,1,1) at 0
//   jump         A: 0 -> (100,0,0) over 100; B: 0 -> (50,0,0) over 50
//   static       A: one position key (5,6,7) at 0
//   stand        C: matrix keys identity at 0, translation (1,2,3) at 10
//   taunt1       A: four rotation keys at 0, 10, 20, 30
//   celebration  A: scale (1,1,1) -> (3,3,3) and position 0 -> (100,0,0)
//                over 1000
//   Walking      B: named like no set: never plays
inline const char* const kTrackModel = R"(xof 0303txt 0032
Frame Root {
 Frame A {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,1.0,2.0,3.0,1.0;;
  }
 }
 Frame B {
 }
 Frame C {
 }
}
AnimationSet walk {
 Animation {
  { A }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 10;3;10.0,0.0,0.0;;; }
 }
 Animation {
  { B }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 40;3;40.0,0.0,0.0;;; }
 }
 Animation {
  { C }
  AnimationKey { 2; 1; 0;3;1.0,1.0,1.0;;; }
 }
}
AnimationSet jump {
 Animation {
  { A }
  AnimationOptions { 1; 0; }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 100;3;100.0,0.0,0.0;;; }
 }
 Animation {
  { B }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 50;3;50.0,0.0,0.0;;; }
 }
}
AnimationSet static {
 Animation {
  { A }
  AnimationKey { 2; 1; 0;3;5.0,6.0,7.0;;; }
 }
}
AnimationSet stand {
 Animation {
  { C }
  AnimationKey {
   4;
   2;
   0;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;,
   10;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,1.0,2.0,3.0,1.0;;;
  }
 }
}
AnimationSet taunt1 {
 Animation {
  { A }
  AnimationKey {
   0;
   4;
   0;4;1.0,0.0,0.0,0.0;;,
   10;4;0.9238795,0.3826834,0.0,0.0;;,
   20;4;0.7071068,0.0,0.7071068,0.0;;,
   30;4;0.8660254,0.0,0.0,0.5;;;
  }
 }
}
AnimationSet celebration {
 Animation {
  { A }
  AnimationKey { 1; 2; 0;3;1.0,1.0,1.0;;, 1000;3;3.0,3.0,3.0;;; }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 1000;3;100.0,0.0,0.0;;; }
 }
}
AnimationSet Walking {
 Animation {
  { B }
  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 10;3;10.0,0.0,0.0;;; }
 }
}
)";

// A rigid mesh without bones: two triangles of two materials, drawn with
// the frame's matrix.
inline const char* const kRigidModel = R"(xof 0303txt 0032
Frame Box {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,5.0,0.0,1.0;;
 }
 Mesh Plate {
  4;
  -1.0;0.0;-1.0;,
  1.0;0.0;-1.0;,
  -1.0;0.0;1.0;,
  1.0;0.0;1.0;;
  2;
  3;0,1,2;,
  3;1,3,2;;
  MeshMaterialList {
   2;
   2;
   0,
   1;;
   Material {
    1.0;0.0;0.0;1.0;;
    5.0;
    0.0;0.0;0.0;;
    0.0;0.0;0.0;;
   }
   Material {
    0.0;0.0;1.0;1.0;;
    0.0;
    0.0;0.0;0.0;;
    0.0;0.0;0.0;;
    TextureFilename {
     "nowhere.png";
    }
   }
  }
 }
}
)";

// The same plate with no materials at all.
inline const char* const kBareModel = R"(xof 0303txt 0032
Frame Box {
 Mesh Plate {
  3;
  -1.0;0.0;-1.0;,
  1.0;0.0;-1.0;,
  -1.0;0.0;1.0;;
  1;
  3;0,1,2;;
 }
}
)";
