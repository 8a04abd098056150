#pragma once
// A spectrum with its peak list, and a plot with a capture loaded as an
// overlay beside its "what changed" notes, for window-pictures.

class QWidget;

QWidget* FrequencyPicture();
QWidget* OverlayNotesPicture();
