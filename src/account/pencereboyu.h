#pragma once
// The size rule of the account's detail windows: the screen less a margin, centred on the
// window that opened them.

class QWidget;

void PencereBoyutla(QWidget& pencere, int genislikPayi, int yukseklikPayi);

// Maximised; also sized to the screen's free area, so that it fills the screen where no window
// manager maximises it.
void EkraniKapla(QWidget& pencere);
