-- Kolvera reference server: the whole schema. Plain types only, so that the same text runs on
-- SQLite and PostgreSQL (BLOB is read as BYTEA there). Dates are OLE Automation day numbers
-- (days since 1899-12-30, fraction = time of day), the form the wire carries them in.
-- Statements are separated by semicolons at the end of a line.

-- Named values: version, marquee text, banner texts, demo flag, demo reference date.
CREATE TABLE ayarlar (
    ad VARCHAR(50) NOT NULL PRIMARY KEY,
    deger TEXT NOT NULL
);

-- Number series for every table whose key the server hands out.
CREATE TABLE sayaclar (
    ad VARCHAR(30) NOT NULL PRIMARY KEY,
    deger BIGINT NOT NULL
);

-- Sales representatives as customers and headers see them.
CREATE TABLE saticilar (
    satici_no INTEGER NOT NULL PRIMARY KEY,
    adi VARCHAR(50) NOT NULL,
    telefon VARCHAR(30) NOT NULL,
    mail VARCHAR(80) NOT NULL
);

-- Customer accounts. iskonto1/iskonto2 are the first two steps of the discount cascade.
CREATE TABLE cariler (
    carino INTEGER NOT NULL PRIMARY KEY,
    carikod VARCHAR(25) NOT NULL,
    cariadi VARCHAR(100) NOT NULL,
    satici_no INTEGER NOT NULL,
    ozelkod VARCHAR(30) NOT NULL,
    kod1 VARCHAR(30) NOT NULL,
    kod2 VARCHAR(30) NOT NULL,
    kod3 VARCHAR(30) NOT NULL,
    kod4 VARCHAR(30) NOT NULL,
    kod5 VARCHAR(30) NOT NULL,
    tel1 VARCHAR(30) NOT NULL,
    tel2 VARCHAR(30) NOT NULL,
    gsm VARCHAR(30) NOT NULL,
    fax1 VARCHAR(30) NOT NULL,
    fax2 VARCHAR(30) NOT NULL,
    email VARCHAR(80) NOT NULL,
    yetkili VARCHAR(50) NOT NULL,
    adres1 VARCHAR(100) NOT NULL,
    adres2 VARCHAR(100) NOT NULL,
    ilce VARCHAR(30) NOT NULL,
    il VARCHAR(30) NOT NULL,
    ulke VARCHAR(30) NOT NULL,
    vergidairesi VARCHAR(50) NOT NULL,
    vergino VARCHAR(20) NOT NULL,
    anagrup VARCHAR(30) NOT NULL,
    altgrup VARCHAR(30) NOT NULL,
    iskonto1 DOUBLE PRECISION NOT NULL,
    iskonto2 DOUBLE PRECISION NOT NULL,
    vade INTEGER NOT NULL,
    vadekontrolgun INTEGER NOT NULL,
    vadekontrolay INTEGER NOT NULL,
    arama VARCHAR(400) NOT NULL
);
CREATE INDEX cariler_satici ON cariler (satici_no);

-- Program users. Types: 1 representative (own customers), 2 manager (all customers),
-- 3 dealer, 4 workshop. Passwords are stored as the login compares them (upper case): the
-- protocol hands the stored password to the client, which compares it itself.
CREATE TABLE kullanicilar (
    sirano INTEGER NOT NULL PRIMARY KEY,
    adi VARCHAR(30) NOT NULL,
    sifre VARCHAR(128) NOT NULL, -- Argon2id hash text (crypto_pwhash_str), never the password
    musteritipi INTEGER NOT NULL,
    aktif INTEGER NOT NULL,
    carino INTEGER NOT NULL,
    satici_no INTEGER NOT NULL,
    mail VARCHAR(80) NOT NULL
);
CREATE UNIQUE INDEX kullanicilar_adi ON kullanicilar (adi);

-- Computer identities bound to users.
CREATE TABLE bilgisayarlar (
    bilgisayarid VARCHAR(100) NOT NULL PRIMARY KEY,
    kullanici INTEGER NOT NULL,
    kayit_tarihi DOUBLE PRECISION NOT NULL
);

-- Third step of the discount cascade: per main product group.
CREATE TABLE grup_iskontolari (
    anagrup VARCHAR(30) NOT NULL PRIMARY KEY,
    oran DOUBLE PRECISION NOT NULL
);

-- The catalogue. durum: 0 none, 1 in stock, 2 call us, 3 on the way, 4 special order,
-- 5 being supplied. ekiskonto is the fourth cascade step (or the campaign's only one).
-- arama_anahtari is the folded search key, written at insert.
CREATE TABLE stoklar (
    stokno INTEGER NOT NULL PRIMARY KEY,
    finishkod VARCHAR(30) NOT NULL,
    barkod VARCHAR(30) NOT NULL,
    barkodno VARCHAR(30) NOT NULL,
    oem1 VARCHAR(30) NOT NULL,
    oem2 VARCHAR(30) NOT NULL,
    oem3 VARCHAR(30) NOT NULL,
    oem4 VARCHAR(30) NOT NULL,
    oemno VARCHAR(30) NOT NULL,
    arama VARCHAR(200) NOT NULL,
    ureticikodu VARCHAR(30) NOT NULL,
    adi VARCHAR(100) NOT NULL,
    digeradi VARCHAR(100) NOT NULL,
    dpkod VARCHAR(30) NOT NULL,
    pkod VARCHAR(30) NOT NULL,
    birim VARCHAR(10) NOT NULL,
    marka VARCHAR(30) NOT NULL,
    model VARCHAR(60) NOT NULL,
    anagrup VARCHAR(30) NOT NULL,
    altgrup VARCHAR(30) NOT NULL,
    departman VARCHAR(30) NOT NULL,
    ozelkod VARCHAR(30) NOT NULL,
    kdv DOUBLE PRECISION NOT NULL,
    listefiyat DOUBLE PRECISION NOT NULL,
    kampfiyat DOUBLE PRECISION NOT NULL,
    ekiskonto DOUBLE PRECISION NOT NULL,
    yeni INTEGER NOT NULL,
    kampanya INTEGER NOT NULL,
    resim INTEGER NOT NULL,
    durum INTEGER NOT NULL,
    kalan DOUBLE PRECISION NOT NULL,
    alinansiparis DOUBLE PRECISION NOT NULL,
    verilensiparis DOUBLE PRECISION NOT NULL,
    arama_anahtari VARCHAR(600) NOT NULL
);
CREATE INDEX stoklar_sira ON stoklar (durum DESC, finishkod);

-- Basket lines, per customer account. Amounts are computed by the server.
CREATE TABLE sepet (
    sirano INTEGER NOT NULL PRIMARY KEY,
    carino INTEGER NOT NULL,
    stokno INTEGER NOT NULL,
    barkod VARCHAR(30) NOT NULL,
    stokadi VARCHAR(100) NOT NULL,
    miktar DOUBLE PRECISION NOT NULL,
    birimfiyat DOUBLE PRECISION NOT NULL,
    kdv DOUBLE PRECISION NOT NULL,
    ind1 DOUBLE PRECISION NOT NULL,
    ind2 DOUBLE PRECISION NOT NULL,
    ind3 DOUBLE PRECISION NOT NULL,
    ind4 DOUBLE PRECISION NOT NULL,
    tutar DOUBLE PRECISION NOT NULL,
    indirimtutar DOUBLE PRECISION NOT NULL,
    nettutar DOUBLE PRECISION NOT NULL,
    vergitutari DOUBLE PRECISION NOT NULL,
    netbirimfiyat DOUBLE PRECISION NOT NULL,
    kampanya INTEGER NOT NULL,
    sec INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    saat VARCHAR(8) NOT NULL,
    veren_sirano INTEGER NOT NULL,
    veren VARCHAR(50) NOT NULL,
    aciklama VARCHAR(200) NOT NULL
);
CREATE INDEX sepet_cari ON sepet (carino);

-- Delivery types, cargo types and cargo companies (of one cargo type each).
CREATE TABLE teslim_cinsleri (
    no INTEGER NOT NULL PRIMARY KEY,
    adi VARCHAR(50) NOT NULL
);
CREATE TABLE kargo_cinsleri (
    no INTEGER NOT NULL PRIMARY KEY,
    adi VARCHAR(50) NOT NULL
);
CREATE TABLE kargo_firmalari (
    sirano INTEGER NOT NULL PRIMARY KEY,
    kargo_cinsi INTEGER NOT NULL,
    adi VARCHAR(50) NOT NULL,
    uyari VARCHAR(200) NOT NULL
);

-- Orders. durum: 1 Alındı, 2 Onaylandı, 3 Görüldü, 4 Parçalı Hazırlandı, 5 Hazırlandı,
-- 6 Sevk Edildi.
CREATE TABLE siparisler (
    idno INTEGER NOT NULL PRIMARY KEY,
    carino INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    teslim INTEGER NOT NULL,
    kargo_cinsi INTEGER NOT NULL,
    kargo_firma INTEGER NOT NULL,
    veren_sirano INTEGER NOT NULL,
    veren VARCHAR(50) NOT NULL,
    durum INTEGER NOT NULL,
    mesaj VARCHAR(1000) NOT NULL,
    alan_notu VARCHAR(500) NOT NULL,
    satici_notu VARCHAR(500) NOT NULL,
    kur VARCHAR(5) NOT NULL,
    kurtl DOUBLE PRECISION NOT NULL
);
CREATE INDEX siparisler_cari ON siparisler (carino);
CREATE INDEX siparisler_tarih ON siparisler (tarih);

-- Order lines. sirano is the basket line the order was made from; stokhar_no the line's
-- movement number. kalan is the open balance; kapali = 1 once the balance was removed.
CREATE TABLE siparis_satirlari (
    stokhar_no INTEGER NOT NULL PRIMARY KEY,
    idno INTEGER NOT NULL,
    sirano INTEGER NOT NULL,
    carino INTEGER NOT NULL,
    stokno INTEGER NOT NULL,
    barkod VARCHAR(30) NOT NULL,
    stokadi VARCHAR(100) NOT NULL,
    miktar DOUBLE PRECISION NOT NULL,
    birimfiyat DOUBLE PRECISION NOT NULL,
    ilkfiyat DOUBLE PRECISION NOT NULL,
    kdv DOUBLE PRECISION NOT NULL,
    ind1 DOUBLE PRECISION NOT NULL,
    ind2 DOUBLE PRECISION NOT NULL,
    ind3 DOUBLE PRECISION NOT NULL,
    ind4 DOUBLE PRECISION NOT NULL,
    tutar DOUBLE PRECISION NOT NULL,
    indirimtutar DOUBLE PRECISION NOT NULL,
    nettutar DOUBLE PRECISION NOT NULL,
    vergitutari DOUBLE PRECISION NOT NULL,
    netbirimfiyat DOUBLE PRECISION NOT NULL,
    teslimedilen DOUBLE PRECISION NOT NULL,
    kalan DOUBLE PRECISION NOT NULL,
    kapali INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    saat VARCHAR(8) NOT NULL,
    veren_sirano INTEGER NOT NULL,
    veren VARCHAR(50) NOT NULL,
    aciklama VARCHAR(200) NOT NULL
);
CREATE INDEX siparis_satirlari_siparis ON siparis_satirlari (idno);
CREATE INDEX siparis_satirlari_cari ON siparis_satirlari (carino, stokno);

-- Account movements (the statement). vade_gun: payment term of an invoice in days.
CREATE TABLE cari_hareketler (
    idno INTEGER NOT NULL PRIMARY KEY,
    carino INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    turadi VARCHAR(30) NOT NULL,
    evrak VARCHAR(20) NOT NULL,
    borc DOUBLE PRECISION NOT NULL,
    alacak DOUBLE PRECISION NOT NULL,
    kur VARCHAR(5) NOT NULL,
    aciklama VARCHAR(200) NOT NULL,
    vade_gun INTEGER NOT NULL,
    satici_adi VARCHAR(50) NOT NULL
);
CREATE INDEX cari_hareketler_cari ON cari_hareketler (carino, tarih);

-- Invoice lines of an invoice movement.
CREATE TABLE fatura_satirlari (
    satir_no INTEGER NOT NULL PRIMARY KEY,
    idno INTEGER NOT NULL,
    stokno INTEGER NOT NULL,
    miktar DOUBLE PRECISION NOT NULL,
    birimfiyat DOUBLE PRECISION NOT NULL,
    ind1 DOUBLE PRECISION NOT NULL,
    ind2 DOUBLE PRECISION NOT NULL,
    kdv DOUBLE PRECISION NOT NULL,
    tutar DOUBLE PRECISION NOT NULL,
    toplamindirim DOUBLE PRECISION NOT NULL,
    nettutar DOUBLE PRECISION NOT NULL,
    vergi DOUBLE PRECISION NOT NULL,
    irsaliye_no VARCHAR(20) NOT NULL
);
CREATE INDEX fatura_satirlari_fatura ON fatura_satirlari (idno);

-- Entries of a collection or payment movement; sanalpos_no > 0 when taken by virtual POS.
CREATE TABLE tahsilat_satirlari (
    satir_no INTEGER NOT NULL PRIMARY KEY,
    idno INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    turu VARCHAR(30) NOT NULL,
    cins VARCHAR(30) NOT NULL,
    evrakno VARCHAR(20) NOT NULL,
    vade DOUBLE PRECISION NOT NULL,
    tutar DOUBLE PRECISION NOT NULL,
    kur VARCHAR(5) NOT NULL,
    kurtl DOUBLE PRECISION NOT NULL,
    aciklama VARCHAR(200) NOT NULL,
    doviz_tutar DOUBLE PRECISION NOT NULL,
    ref VARCHAR(30) NOT NULL,
    saat VARCHAR(8) NOT NULL,
    sanalpos_no INTEGER NOT NULL
);
CREATE INDEX tahsilat_satirlari_hareket ON tahsilat_satirlari (idno);

-- Virtual-POS receipts.
CREATE TABLE sanalpos_fisleri (
    sirano INTEGER NOT NULL PRIMARY KEY,
    carino INTEGER NOT NULL,
    tarih DOUBLE PRECISION NOT NULL,
    tutar DOUBLE PRECISION NOT NULL,
    kart VARCHAR(20) NOT NULL,
    onay_kodu VARCHAR(12) NOT NULL,
    taksit INTEGER NOT NULL
);

-- Published files, bytes in the database.
CREATE TABLE dosyalar (
    sirano INTEGER NOT NULL PRIMARY KEY,
    aciklama VARCHAR(200) NOT NULL,
    dosyayol VARCHAR(200) NOT NULL,
    icerik BLOB NOT NULL
);

-- Opening advertisements (tur 1) and announcements (tur 2), in sira order.
CREATE TABLE acilis_ekranlari (
    sirano INTEGER NOT NULL PRIMARY KEY,
    tur INTEGER NOT NULL,
    sira INTEGER NOT NULL,
    baslik VARCHAR(100) NOT NULL,
    alt_baslik VARCHAR(100) NOT NULL,
    arama VARCHAR(100) NOT NULL
);

-- Pictures and banners made once and kept: "resim:<stokno>", "banner:ust", "ekran:<sirano>".
CREATE TABLE onbellek (
    anahtar VARCHAR(60) NOT NULL PRIMARY KEY,
    veri BLOB NOT NULL
);

-- Mail, requests and web forms waiting for delivery.
CREATE TABLE giden_kutusu (
    sirano INTEGER NOT NULL PRIMARY KEY,
    tarih DOUBLE PRECISION NOT NULL,
    tur VARCHAR(30) NOT NULL,
    bilgisayarid VARCHAR(100) NOT NULL,
    kaynak VARCHAR(60) NOT NULL,
    baslik VARCHAR(200) NOT NULL,
    govde TEXT NOT NULL
);

-- What users deleted or changed, with the description they sent.
CREATE TABLE denetim (
    sirano INTEGER NOT NULL PRIMARY KEY,
    tarih DOUBLE PRECISION NOT NULL,
    kullanici INTEGER NOT NULL,
    carino INTEGER NOT NULL,
    islem VARCHAR(30) NOT NULL,
    aciklama VARCHAR(300) NOT NULL
);
