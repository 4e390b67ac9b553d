#pragma once
// A table fetched on a worker for a window: the call runs there, the window takes the answer on
// its own thread, and a window closed meanwhile is left alone.

#include "async.h"
#include "wire/value.h"

#include <QPointer>

// `al` runs on a worker and fills the table; it returns true when the fetch failed (and the user
// has been told). `bitti` runs on the calling thread with that answer and the table, unless
// `sahip` has been destroyed by then.
template <typename Sahip>
void ArkadaTabloAl(Sahip* sahip, std::function<bool(wire::TablePtr&)> al,
                   void (Sahip::*bitti)(bool, wire::TablePtr)) {
    struct Durum {
        bool hata = false;
        wire::TablePtr tablo;
    };
    auto durum = std::make_shared<Durum>();
    Async([durum, al = std::move(al)] {
        durum->hata = al(durum->tablo);
    }).Await([self = QPointer<Sahip>(sahip), durum, bitti] {
        if (self) (self.data()->*bitti)(durum->hata, std::move(durum->tablo));
    });
}
