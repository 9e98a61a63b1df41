// rookstudio::PoseMath: conversions between armature poses (position, skews in radians, scales)
// and affine transforms or matrices, and pose arithmetic. A pose maps the x axis to
// scaleX (cos skewY, sin skewY) and the y axis to scaleY (sin skewX, cos skewX).
// Every function works on its own locals: the data reader's loading thread uses them while the
// engine thread poses bones.
#pragma once

namespace rook {
class Mat4;
struct AffineTransform;
} // namespace rook

namespace rookstudio {

class BaseData;

class PoseMath {
public:
    static void poseToAffine(const BaseData* pose, rook::AffineTransform& out);
    // The identity with the pose's affine part in m[0], m[1], m[4], m[5], m[12], m[13].
    static void poseToMatrix(const BaseData* pose, rook::Mat4& out);
    // Position, skews and scales of the transform (the pose's other fields stay).
    static void affineToPose(const rook::AffineTransform& transform, BaseData* pose);
    static void matrixToPose(const rook::Mat4& matrix, BaseData* pose);
    // Position, skews and scales added or subtracted field by field.
    static void addPose(BaseData* target, const BaseData* source);
    static void subtractPose(BaseData* target, const BaseData* source);
    // The pose expressed in the space of the parent pose.
    static void poseRelativeToParent(BaseData* pose, const BaseData* parent);
};

} // namespace rookstudio
