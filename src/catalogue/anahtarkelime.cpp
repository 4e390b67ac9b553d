/*
 * Turns a picture's keyword into a main-window action: one of two tabs, or otherwise a stock
 * search.
 */
#include "anahtarkelime.h"

#include "common/anapencere.h"

void AnahtarKelimeUygula(AnaPencere& ana, const QString& arama) {
    if (arama.trimmed().isEmpty()) return;
    if (arama == kKampanyaAnahtari)
        ana.sekmeyiGoster(Sekme::Kampanyali);
    else if (arama == kYeniAnahtari)
        ana.sekmeyiGoster(Sekme::YeniStoklar);
    else
        ana.stokAra(arama);
}
