#pragma once

class QWidget;

// Caption, control captions and tool tips, and menu captions of a form,
// through LokalizujText.
void LokalizujFormular(QWidget *form);
