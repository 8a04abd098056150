#pragma once
// The compare window as a user sees it after comparing the stand-in drive with
// a file that differs in several kinds of way, and the report it prints, for
// window-pictures.

class QWidget;
class TMainForm;

QWidget* CompareWindowPicture(TMainForm& main);
QWidget* CompareReportPicture(TMainForm& main);
