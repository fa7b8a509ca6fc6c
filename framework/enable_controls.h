#pragma once
// Switching a whole panel of editors between editable and read-only.
class QWidget;

namespace fw {

// Makes the editors under a container editable or not (edit boxes read-only, other editors,
// buttons and grids disabled), depth first; containers and labels stay as they are.
void HabilitaControles(QWidget* container, bool enable);

} // namespace fw
