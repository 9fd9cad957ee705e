/*
  Accounting database: the tables, generator, triggers and procedures
  the year-opening tool reads and writes.

  Run on an empty UTF8 database:
    isql-fb -q -ch UTF8 -i schema/accounting.sql /path/new.fdb

  Conventions
  - Every column starts with its table's three-letter prefix.
  - A row is identified by <P>_BAZA (database the row was made in) and
    <P>_ID (drawn from IDGEN). The primary key lists the id first, so a
    lookup or join on the id alone still uses the key index.
  - References are <P>_<TARGET>_BAZA / <P>_<TARGET>_ID pairs. There are no
    foreign keys: year opening copies rows whose targets may be missing.
  - Codes (SIFRE.SIF_SIFRA) are not unique in the schema.
  - Strings are VARCHAR so that trailing blanks survive a round trip.
*/

create generator IDGEN;

/* Identifiers handed out in this database; IDGEN is resynchronised to the
   highest IDE_ID after every commit. */
create table IDENTIFIKATORI (
  IDE_BAZA                   INTEGER not null,
  IDE_ID                     INTEGER not null,
  constraint PK_IDENTIFIKATORI primary key (IDE_ID, IDE_BAZA)
);

/* ---------------------------------------------------------------- codes */

create table SIFRE (
  SIF_BAZA                   INTEGER not null,
  SIF_ID                     INTEGER not null,
  SIF_SIFRA                  VARCHAR(16) not null,
  SIF_NAZIV                  VARCHAR(64) not null,
  SIF_AKTIVNA                SMALLINT,
  SIF_OLD_SIFRA              VARCHAR(16),
  constraint PK_SIFRE primary key (SIF_ID, SIF_BAZA)
);

create table KOMITENTI (
  KOM_BAZA                   INTEGER not null,
  KOM_ID                     INTEGER not null,
  KOM_GRAD                   VARCHAR(32),
  KOM_ADRESA                 VARCHAR(64),
  KOM_TELEFONI               VARCHAR(32),
  KOM_PIB                    VARCHAR(12),
  KOM_PDV                    VARCHAR(13),
  KOM_STATUS                 VARCHAR(1),
  KOM_NAZIV2                 VARCHAR(128),
  KOM_STAN                   VARCHAR(12),
  KOM_SPRAT                  VARCHAR(12),
  KOM_JMBG                   VARCHAR(13),
  constraint PK_KOMITENTI primary key (KOM_ID, KOM_BAZA)
);

create table ZIRORACUNI (
  ZIR_BAZA                   INTEGER not null,
  ZIR_ID                     INTEGER not null,
  ZIR_KOM_BAZA               INTEGER not null,
  ZIR_KOM_ID                 INTEGER not null,
  ZIR_RACUN                  VARCHAR(32) not null,
  constraint PK_ZIRORACUNI primary key (ZIR_ID, ZIR_BAZA)
);

create table JEDINICEKOMITENATA (
  JEK_BAZA                   INTEGER not null,
  JEK_ID                     INTEGER not null,
  JEK_KOM_BAZA               INTEGER not null,
  JEK_KOM_ID                 INTEGER not null,
  constraint PK_JEDINICEKOMITENATA primary key (JEK_ID, JEK_BAZA)
);

/* contacts of a partner and their phones */
create table KONTAKTI (
  KNT_BAZA                   INTEGER not null,
  KNT_ID                     INTEGER not null,
  constraint PK_KONTAKTI primary key (KNT_ID, KNT_BAZA)
);

create table TELEFONI (
  TEL_BAZA                   INTEGER not null,
  TEL_ID                     INTEGER not null,
  constraint PK_TELEFONI primary key (TEL_ID, TEL_BAZA)
);

create table NASIZIRORACUNI (
  NZR_BAZA                   INTEGER not null,
  NZR_ID                     INTEGER not null,
  NZR_RACUN                  VARCHAR(32) not null,
  NZR_DEVIZNI                SMALLINT not null,
  constraint PK_NASIZIRORACUNI primary key (NZR_ID, NZR_BAZA)
);

create table MALOPRODAJNIOBJEKTI (
  MPO_BAZA                   INTEGER not null,
  MPO_ID                     INTEGER not null,
  constraint PK_MALOPRODAJNIOBJEKTI primary key (MPO_ID, MPO_BAZA)
);

/* MAG_TIP 1 = wholesale */
create table MAGACINI (
  MAG_BAZA                   INTEGER not null,
  MAG_ID                     INTEGER not null,
  MAG_TIP                    INTEGER not null,
  MAG_NACIN_VODJENJA         INTEGER,
  MAG_MPO_BAZA               INTEGER,
  MAG_MPO_ID                 INTEGER,
  MAG_KOMISIONI              SMALLINT,
  constraint PK_MAGACINI primary key (MAG_ID, MAG_BAZA)
);

create table RADNEJEDINICE (
  RAJ_BAZA                   INTEGER not null,
  RAJ_ID                     INTEGER not null,
  constraint PK_RADNEJEDINICE primary key (RAJ_ID, RAJ_BAZA)
);

create table RACUNOPOLAGACI (
  RAP_BAZA                   INTEGER not null,
  RAP_ID                     INTEGER not null,
  RAP_PREZIME                VARCHAR(32) not null,
  RAP_IME                    VARCHAR(16) not null,
  constraint PK_RACUNOPOLAGACI primary key (RAP_ID, RAP_BAZA)
);

create table OPERATERI (
  OPE_BAZA                   INTEGER not null,
  OPE_ID                     INTEGER not null,
  OPE_PREZIME                VARCHAR(32) not null,
  OPE_IME                    VARCHAR(16) not null,
  OPE_LOZINKA                VARCHAR(12) not null,
  OPE_AKTIVNA                SMALLINT not null,
  constraint PK_OPERATERI primary key (OPE_ID, OPE_BAZA)
);

create table DOPUSTENJAZAOPERATERA (
  DZO_BAZA                   INTEGER not null,
  DZO_ID                     INTEGER not null,
  DZO_OPERATER_BAZA          INTEGER not null,
  DZO_OPERATER_ID            INTEGER not null,
  DZO_DOPUSTENJE             INTEGER not null,
  constraint PK_DOPUSTENJAZAOPERATERA primary key (DZO_ID, DZO_BAZA)
);

create table VALUTE (
  VAL_BAZA                   INTEGER not null,
  VAL_ID                     INTEGER not null,
  VAL_VALUTA                 VARCHAR(3) not null,
  VAL_NAZIV                  VARCHAR(32) not null,
  constraint PK_VALUTE primary key (VAL_ID, VAL_BAZA)
);

create table KURSNALISTA (
  KLS_BAZA                   INTEGER not null,
  KLS_ID                     INTEGER not null,
  KLS_KLS_BAZA               INTEGER,
  KLS_KLS_ID                 INTEGER,
  KLS_VALUTA_BAZA            INTEGER not null,
  KLS_VALUTA_ID              INTEGER not null,
  KLS_VREME                  TIMESTAMP not null,
  KLS_KOEFICIJENT            DOUBLE PRECISION not null,
  KLS_KOEFICIJENT_K          DOUBLE PRECISION,
  KLS_KOEFICIJENT_P          DOUBLE PRECISION,
  KLS_KOEFICIJENT_CAR        DOUBLE PRECISION,
  KLS_KOEFICIJENT_EP         DOUBLE PRECISION,
  KLS_KOEFICIJENT_EK         DOUBLE PRECISION,
  constraint PK_KURSNALISTA primary key (KLS_ID, KLS_BAZA)
);

create table BLANKOVIR (
  BVI_BAZA                   INTEGER not null,
  BVI_ID                     INTEGER not null,
  BVI_NAZIV                  VARCHAR(36),
  BVI_DUZNIK1                VARCHAR(36),
  BVI_DUZNIK2                VARCHAR(36),
  BVI_DUZNIK3                VARCHAR(36),
  BVI_SVRHA1                 VARCHAR(36),
  BVI_SVRHA2                 VARCHAR(36),
  BVI_SVRHA3                 VARCHAR(36),
  BVI_PRIMALAC1              VARCHAR(36),
  BVI_PRIMALAC2              VARCHAR(36),
  BVI_PRIMALAC3              VARCHAR(36),
  BVI_MESTODATUM             VARCHAR(36),
  BVI_SIFRAPLACANJA          VARCHAR(4),
  BVI_VALUTA                 VARCHAR(4),
  BVI_IZNOS                  VARCHAR(36),
  BVI_RACUNDUZNIKA           VARCHAR(36),
  BVI_BRMODELA1              VARCHAR(4),
  BVI_POZIV1                 VARCHAR(36),
  BVI_RACUNPRIMAOCA          VARCHAR(36),
  BVI_BRMODELA2              VARCHAR(4),
  BVI_POZIV2                 VARCHAR(36),
  BVI_DATUMVALUTE            VARCHAR(36),
  constraint PK_BLANKOVIR primary key (BVI_ID, BVI_BAZA)
);

/* -------------------------------------------------------------- accounts */

create table SINTETIKA (
  SIN_BAZA                   INTEGER not null,
  SIN_ID                     INTEGER not null,
  SIN_SINTETIKA_BAZA         INTEGER,
  SIN_SINTETIKA_ID           INTEGER,
  SIN_KONTO                  VARCHAR(4) not null,
  SIN_OPIS                   VARCHAR(64) not null,
  SIN_JE_KONTO               SMALLINT not null,
  constraint PK_SINTETIKA primary key (SIN_ID, SIN_BAZA)
);

/* ANA_SUBANALITIKA 1 = kept per partner */
create table ANALITIKA (
  ANA_BAZA                   INTEGER not null,
  ANA_ID                     INTEGER not null,
  ANA_SINTETIKA_BAZA         INTEGER not null,
  ANA_SINTETIKA_ID           INTEGER not null,
  ANA_TIP_ANALITIKE          INTEGER not null,
  ANA_KONTO                  VARCHAR(8) not null,
  ANA_OPIS                   VARCHAR(64) not null,
  ANA_SUBANALITIKA           SMALLINT,
  constraint PK_ANALITIKA primary key (ANA_ID, ANA_BAZA)
);

create table STATUSKONTA (
  STA_BAZA                   INTEGER not null,
  STA_ID                     INTEGER not null,
  STA_STATUS                 VARCHAR(16) not null,
  constraint PK_STATUSKONTA primary key (STA_ID, STA_BAZA)
);

create table TIPOVIDOKUMENATA (
  TDO_BAZA                   INTEGER not null,
  TDO_ID                     INTEGER not null,
  TDO_SISTEMSKI              SMALLINT not null,
  TDO_NAZIV                  VARCHAR(32) not null,
  constraint PK_TIPOVIDOKUMENATA primary key (TDO_ID, TDO_BAZA)
);

create table KONTODEF (
  KDF_BAZA                   INTEGER not null,
  KDF_ID                     INTEGER not null,
  KDF_ANALITIKA_BAZA         INTEGER not null,
  KDF_ANALITIKA_ID           INTEGER not null,
  KDF_TIP_PROMENE            INTEGER not null,
  KDF_TIP_BAZA               INTEGER not null,
  KDF_TIP_ID                 INTEGER not null,
  KDF_OPIS                   VARCHAR(32) not null,
  KDF_RAJ_BAZA               INTEGER,
  KDF_RAJ_ID                 INTEGER,
  KDF_STA_BAZA               INTEGER,
  KDF_STA_ID                 INTEGER,
  KDF_KEY                    INTEGER,
  constraint PK_KONTODEF primary key (KDF_ID, KDF_BAZA)
);

/* order types: one id, no base */
create table TIPOVINALOGA (
  TNA_ID                     INTEGER not null,
  constraint PK_TIPOVINALOGA primary key (TNA_ID)
);

/* cash-desk order types: one id, no base */
create table TIPOVINALOGABLAGAJNE (
  TNB_ID                     INTEGER not null,
  TNB_ANA_TROSAK_BAZA        INTEGER,
  TNB_ANA_TROSAK_ID          INTEGER,
  TNB_ANA_GLAVNI_BAZA        INTEGER,
  TNB_ANA_GLAVNI_ID          INTEGER,
  TNB_NAZIV                  VARCHAR(64) not null,
  constraint PK_TIPOVINALOGABLAGAJNE primary key (TNB_ID)
);

create table BLAGAJNE (
  BLA_BAZA                   INTEGER not null,
  BLA_ID                     INTEGER not null,
  constraint PK_BLAGAJNE primary key (BLA_ID, BLA_BAZA)
);

/* ------------------------------------------------- documents and ledger */

/* DOK_OPIS is 258: the opening dialogs cut their text to 64, but
   documents made elsewhere carry longer descriptions. */
create table DOKUMENTI (
  DOK_BAZA                   INTEGER not null,
  DOK_ID                     INTEGER not null,
  DOK_DOKUMENT_BAZA          INTEGER,
  DOK_DOKUMENT_ID            INTEGER,
  DOK_TIP_BAZA               INTEGER not null,
  DOK_TIP_ID                 INTEGER not null,
  DOK_BROJ                   VARCHAR(16) not null,
  DOK_DATUM                  TIMESTAMP not null,
  DOK_OPIS                   VARCHAR(258),
  DOK_ZAKLJUCEN              SMALLINT not null,
  DOK_STATUS                 INTEGER,
  DOK_VALUTA                 TIMESTAMP,
  DOK_PREOSTALO              DOUBLE PRECISION,
  constraint PK_DOKUMENTI primary key (DOK_ID, DOK_BAZA)
);

/* NAL_TIP_NALOGA 0 = opening order */
create table NALOZI (
  NAL_BAZA                   INTEGER not null,
  NAL_ID                     INTEGER not null,
  NAL_TIP_NALOGA             INTEGER not null,
  NAL_BROJ                   VARCHAR(16) not null,
  NAL_DATUM                  TIMESTAMP not null,
  NAL_OPIS                   VARCHAR(64) not null,
  NAL_NZR_BAZA               INTEGER,
  NAL_NZR_ID                 INTEGER,
  constraint PK_NALOZI primary key (NAL_ID, NAL_BAZA)
);

create table DOKUMENTINANALOGU (
  DNN_BAZA                   INTEGER not null,
  DNN_ID                     INTEGER not null,
  DNN_NALOG_BAZA             INTEGER not null,
  DNN_NALOG_ID               INTEGER not null,
  DNN_DOKUMENT_BAZA          INTEGER not null,
  DNN_DOKUMENT_ID            INTEGER not null,
  constraint PK_DOKUMENTINANALOGU primary key (DNN_ID, DNN_BAZA)
);

/* journal: one of DUGUJE / POTRAZUJE is set per row */
create table DNEVNIK (
  DNE_BAZA                   INTEGER not null,
  DNE_ID                     INTEGER not null,
  DNE_DNN_BAZA               INTEGER not null,
  DNE_DNN_ID                 INTEGER not null,
  DNE_ANALITIKA_BAZA         INTEGER not null,
  DNE_ANALITIKA_ID           INTEGER not null,
  DNE_SIFRA_BAZA             INTEGER,
  DNE_SIFRA_ID               INTEGER,
  DNE_DUGUJE                 DOUBLE PRECISION,
  DNE_POTRAZUJE              DOUBLE PRECISION,
  DNE_OPIS                   VARCHAR(64),
  DNE_OBRADJENO              SMALLINT not null,
  DNE_RAJ_BAZA               INTEGER,
  DNE_RAJ_ID                 INTEGER,
  constraint PK_DNEVNIK primary key (DNE_ID, DNE_BAZA)
);

create table PROMENESALDA (
  PRS_BAZA                   INTEGER not null,
  PRS_ID                     INTEGER not null,
  PRS_DOK_BAZA               INTEGER,
  PRS_DOK_ID                 INTEGER,
  constraint PK_PROMENESALDA primary key (PRS_ID, PRS_BAZA)
);

/* bank statements: IZVODI shares its document's key pair */
create table IZVODI (
  IZV_BAZA                   INTEGER not null,
  IZV_ID                     INTEGER not null,
  constraint PK_IZVODI primary key (IZV_ID, IZV_BAZA)
);

create table STAVKEIZVODA (
  STI_BAZA                   INTEGER not null,
  STI_ID                     INTEGER not null,
  STI_IZV_BAZA               INTEGER,
  STI_IZV_ID                 INTEGER,
  constraint PK_STAVKEIZVODA primary key (STI_ID, STI_BAZA)
);

create table UPLATE (
  UPL_BAZA                   INTEGER not null,
  UPL_ID                     INTEGER not null,
  UPL_STI_BAZA               INTEGER,
  UPL_STI_ID                 INTEGER,
  constraint PK_UPLATE primary key (UPL_ID, UPL_BAZA)
);

/* ------------------------------------------------------------- invoices */

/* FAKTURE shares its document's key pair */
create table FAKTURE (
  FAK_BAZA                   INTEGER not null,
  FAK_ID                     INTEGER not null,
  FAK_KOM_BAZA               INTEGER not null,
  FAK_KOM_ID                 INTEGER not null,
  FAK_VALUTA                 TIMESTAMP,
  FAK_ROK_PLACANJA           INTEGER,
  FAK_IZNOS_FAKTURE          DOUBLE PRECISION not null,
  FAK_OBRACUNATO             TIMESTAMP,
  FAK_PREOSTALI_IZNOS        DOUBLE PRECISION,
  FAK_IZJAVA                 SMALLINT not null,
  FAK_BROJ_IZJAVE            VARCHAR(34),
  FAK_POREZ                  DOUBLE PRECISION,
  FAK_OTP_BAZA               INTEGER,
  FAK_OTP_ID                 INTEGER,
  FAK_MAG_BAZA               INTEGER,
  FAK_MAG_ID                 INTEGER,
  FAK_NAP1                   VARCHAR(255),
  FAK_ZIRORACUN              VARCHAR(64),
  FAK_NACIN_PLACANJA         VARCHAR(255),
  FAK_NAP_POREZ              VARCHAR(255),
  FAK_NAPOMENA               BLOB SUB_TYPE TEXT,
  FAK_NZR_BAZA               INTEGER,
  FAK_NZR_ID                 INTEGER,
  FAK_RABAT                  DOUBLE PRECISION,
  FAK_VAL_BAZA               INTEGER,
  FAK_VAL_ID                 INTEGER,
  FAK_ANA_BAZA               INTEGER,
  FAK_ANA_ID                 INTEGER,
  FAK_KOMUKOR_BAZA           INTEGER,
  FAK_KOMUKOR_ID             INTEGER,
  FAK_BAZNI_PROIZVODJAC      VARCHAR(64),
  FAK_ZEM_ISPORUCILAC        VARCHAR(24),
  FAK_POREZ_USLUGE           DOUBLE PRECISION,
  FAK_KONTROLNIK             VARCHAR(128),
  FAK_ODJAVA                 INTEGER,
  FAK_KAMATA_DO              TIMESTAMP,
  FAK_PRIJEM                 TIMESTAMP,
  FAK_POREZ_URACUNAT         SMALLINT,
  FAK_UVOZ                   SMALLINT,
  FAK_POLJOPRIVREDNIK        SMALLINT,
  FAK_DPO                    TIMESTAMP,
  FAK_STAMPAN                SMALLINT,
  FAK_ZA_GREJANJE            SMALLINT,
  FAK_VODA_UTR               DOUBLE PRECISION,
  FAK_VODA_PAUSAL            DOUBLE PRECISION,
  FAK_VODA_ISKOR             DOUBLE PRECISION,
  FAK_SMECE                  DOUBLE PRECISION,
  FAK_KANALIZACIJA           DOUBLE PRECISION,
  FAK_GREJANJE               DOUBLE PRECISION,
  FAK_VODA_UTR_PDV           DOUBLE PRECISION,
  FAK_VODA_PAUSAL_PDV        DOUBLE PRECISION,
  FAK_VODA_ISKOR_PDV         DOUBLE PRECISION,
  FAK_SMECE_PDV              DOUBLE PRECISION,
  FAK_KANALIZACIJA_PDV       DOUBLE PRECISION,
  FAK_GREJANJE_PDV           DOUBLE PRECISION,
  FAK_VODOMER                DOUBLE PRECISION,
  FAK_REMONT                 DOUBLE PRECISION,
  FAK_REMONT_PDV             DOUBLE PRECISION,
  FAK_KAMATA                 DOUBLE PRECISION,
  FAK_PDV_SAPRAVOM           DOUBLE PRECISION,
  FAK_PDV_BEZPRAVA           DOUBLE PRECISION,
  FAK_ZAUPLATU               DOUBLE PRECISION,
  FAK_AKCIZA                 DOUBLE PRECISION,
  FAK_RBR_SORT               INTEGER,
  FAK_DPD                    TIMESTAMP,
  FAK_VODA_UTR_VISA          DOUBLE PRECISION,
  FAK_VODA_UTR_VISA_PDV      DOUBLE PRECISION,
  FAK_GRM_ODRZAVANJE         DOUBLE PRECISION,
  FAK_GRM_ODRZAVANJE_PDV     DOUBLE PRECISION,
  FAK_GRM_ZAKUP              DOUBLE PRECISION,
  FAK_GRM_ZAKUP_PDV          DOUBLE PRECISION,
  FAK_VODA_PAUSAL_VISA       DOUBLE PRECISION,
  FAK_VODA_PAUSAL_VISA_PDV   DOUBLE PRECISION,
  constraint PK_FAKTURE primary key (FAK_ID, FAK_BAZA)
);

create table STAVKEFAKTURE (
  STF_BAZA                   INTEGER not null,
  STF_ID                     INTEGER not null,
  STF_FAK_BAZA               INTEGER,
  STF_FAK_ID                 INTEGER,
  STF_ROB_BAZA               INTEGER,
  STF_ROB_ID                 INTEGER,
  constraint PK_STAVKEFAKTURE primary key (STF_ID, STF_BAZA)
);

create table PODACINAFAKTURI (
  PNF_BAZA                   INTEGER not null,
  PNF_ID                     INTEGER not null,
  PNF_FAK_BAZA               INTEGER,
  PNF_FAK_ID                 INTEGER,
  constraint PK_PODACINAFAKTURI primary key (PNF_ID, PNF_BAZA)
);

create table UPLATEPOFAKTURI (
  UPF_BAZA                   INTEGER not null,
  UPF_ID                     INTEGER not null,
  UPF_FAK_BAZA               INTEGER,
  UPF_FAK_ID                 INTEGER,
  constraint PK_UPLATEPOFAKTURI primary key (UPF_ID, UPF_BAZA)
);

/* advance invoices settled by an invoice */
create table AVANSIPOFAKTURI (
  APF_BAZA                   INTEGER not null,
  APF_ID                     INTEGER not null,
  APF_FAK_BAZA               INTEGER,
  APF_FAK_ID                 INTEGER,
  APF_AVANS_BAZA             INTEGER,
  APF_AVANS_ID               INTEGER,
  constraint PK_AVANSIPOFAKTURI primary key (APF_ID, APF_BAZA)
);

create table OTPREMNICE (
  OTP_BAZA                   INTEGER not null,
  OTP_ID                     INTEGER not null,
  constraint PK_OTPREMNICE primary key (OTP_ID, OTP_BAZA)
);

create table OTPREMNICEZAFAKTURU (
  OZF_BAZA                   INTEGER not null,
  OZF_ID                     INTEGER not null,
  OZF_FAK_BAZA               INTEGER,
  OZF_FAK_ID                 INTEGER,
  constraint PK_OTPREMNICEZAFAKTURU primary key (OZF_ID, OZF_BAZA)
);

/* OBRACUNKAMATE shares its document's key pair */
create table OBRACUNKAMATE (
  OBK_BAZA                   INTEGER not null,
  OBK_ID                     INTEGER not null,
  constraint PK_OBRACUNKAMATE primary key (OBK_ID, OBK_BAZA)
);

create table STAVKEOBRACUNAKAMATE (
  SOK_BAZA                   INTEGER not null,
  SOK_ID                     INTEGER not null,
  SOK_FAK_BAZA               INTEGER,
  SOK_FAK_ID                 INTEGER,
  constraint PK_STAVKEOBRACUNAKAMATE primary key (SOK_ID, SOK_BAZA)
);

create table KAMATNESTOPE (
  KMS_BAZA                   INTEGER not null,
  KMS_ID                     INTEGER not null,
  constraint PK_KAMATNESTOPE primary key (KMS_ID, KMS_BAZA)
);

/* offers: PONUDE shares its document's key pair */
create table PONUDE (
  PON_BAZA                   INTEGER not null,
  PON_ID                     INTEGER not null,
  PON_KOM_BAZA               INTEGER not null,
  PON_KOM_ID                 INTEGER not null,
  PON_UGOVOR_BAZA            INTEGER,
  PON_UGOVOR_ID              INTEGER,
  PON_VALUTA_BAZA            INTEGER,
  PON_VALUTA_ID              INTEGER,
  PON_NACIN_PLACANJA         VARCHAR(96),
  PON_ROK_IZVODJENJA         VARCHAR(48),
  PON_GARANTNI_ROK           VARCHAR(16),
  PON_OPCIJA_PONUDE          VARCHAR(16),
  PON_TAR_BAZA               INTEGER,
  PON_TAR_ID                 INTEGER,
  PON_NAPOMENA               VARCHAR(4096),
  PON_RABAT_PROC             DOUBLE PRECISION,
  PON_RABAT_IZNOS            DOUBLE PRECISION,
  PON_ODOBRIO                VARCHAR(32),
  PON_OBRADIO1               VARCHAR(32),
  PON_OBRADIO2               VARCHAR(32),
  PON_OBRADIO3               VARCHAR(32),
  constraint PK_PONUDE primary key (PON_ID, PON_BAZA)
);

create table TIPOVISTAVKI_RN (
  TSR_BAZA                   INTEGER not null,
  TSR_ID                     INTEGER not null,
  TSR_NAZIV                  VARCHAR(128) not null,
  constraint PK_TIPOVISTAVKI_RN primary key (TSR_ID, TSR_BAZA)
);

create table STAVKERNL (
  SRN_BAZA                   INTEGER not null,
  SRN_ID                     INTEGER not null,
  constraint PK_STAVKERNL primary key (SRN_ID, SRN_BAZA)
);

create table STAVKETROSKOVA (
  STT_BAZA                   INTEGER not null,
  STT_ID                     INTEGER not null,
  constraint PK_STAVKETROSKOVA primary key (STT_ID, STT_BAZA)
);

/* ---------------------------------------------------------------- goods */

create table TARIFE (
  TAR_BAZA                   INTEGER not null,
  TAR_ID                     INTEGER not null,
  constraint PK_TARIFE primary key (TAR_ID, TAR_BAZA)
);

create table STOPE (
  STP_BAZA                   INTEGER not null,
  STP_ID                     INTEGER not null,
  constraint PK_STOPE primary key (STP_ID, STP_BAZA)
);

/* tax rate of a tariff, valid from SND_VREME */
create table STOPENADAN (
  SND_BAZA                   INTEGER not null,
  SND_ID                     INTEGER not null,
  SND_TAR_BAZA               INTEGER not null,
  SND_TAR_ID                 INTEGER not null,
  SND_STOPA_BAZA             INTEGER not null,
  SND_STOPA_ID               INTEGER not null,
  SND_SND_BAZA               INTEGER,
  SND_SND_ID                 INTEGER,
  SND_VREME                  TIMESTAMP not null,
  SND_PROCENAT               DOUBLE PRECISION not null,
  constraint PK_STOPENADAN primary key (SND_ID, SND_BAZA)
);

create table TAKSE (
  TAK_BAZA                   INTEGER not null,
  TAK_ID                     INTEGER not null,
  constraint PK_TAKSE primary key (TAK_ID, TAK_BAZA)
);

/* excise amount of a tax, valid from TND_VREME */
create table TAKSENADAN (
  TND_BAZA                   INTEGER not null,
  TND_ID                     INTEGER not null,
  TND_TAKSA_BAZA             INTEGER not null,
  TND_TAKSA_ID               INTEGER not null,
  TND_TND_BAZA               INTEGER,
  TND_TND_ID                 INTEGER,
  TND_VREME                  TIMESTAMP not null,
  TND_IZNOS                  DOUBLE PRECISION not null,
  constraint PK_TAKSENADAN primary key (TND_ID, TND_BAZA)
);

create table VRSTAROBE (
  VRO_BAZA                   INTEGER not null,
  VRO_ID                     INTEGER not null,
  VRO_OZNAKA                 VARCHAR(12) not null,
  VRO_NAZIV                  VARCHAR(32),
  VRO_VRSTA                  INTEGER,
  constraint PK_VRSTAROBE primary key (VRO_ID, VRO_BAZA)
);

/* ROB_AMBALAZA is a double: packaging may be counted in fractions */
create table ROBA (
  ROB_BAZA                   INTEGER not null,
  ROB_ID                     INTEGER not null,
  ROB_TAK_BAZA               INTEGER,
  ROB_TAK_ID                 INTEGER,
  ROB_TAR_BAZA               INTEGER,
  ROB_TAR_ID                 INTEGER,
  ROB_BARKOD                 VARCHAR(16),
  ROB_KRATKI_NAZIV           VARCHAR(20) not null,
  ROB_JM                     VARCHAR(4) not null,
  ROB_VRO_BAZA               INTEGER,
  ROB_VRO_ID                 INTEGER,
  ROB_ANA_BAZA               INTEGER,
  ROB_ANA_ID                 INTEGER,
  ROB_IMA_PP                 SMALLINT,
  ROB_CARINA                 DOUBLE PRECISION,
  ROB_RESENJE                VARCHAR(128),
  ROB_PAKOVANJE              DOUBLE PRECISION,
  ROB_MPC                    DOUBLE PRECISION,
  ROB_MINIMALNE_ZALIHE       DOUBLE PRECISION,
  ROB_AMBALAZA               DOUBLE PRECISION,
  constraint PK_ROBA primary key (ROB_ID, ROB_BAZA)
);

create table NORMATIV (
  NOR_BAZA                   INTEGER not null,
  NOR_ID                     INTEGER not null,
  constraint PK_NORMATIV primary key (NOR_ID, NOR_BAZA)
);

create table GARNITURE (
  GAR_BAZA                   INTEGER not null,
  GAR_ID                     INTEGER not null,
  constraint PK_GARNITURE primary key (GAR_ID, GAR_BAZA)
);

create table GRAND (
  GRD_BAZA                   INTEGER not null,
  GRD_ID                     INTEGER not null,
  constraint PK_GRAND primary key (GRD_ID, GRD_BAZA)
);

/* ---------------------------------------------------------------- stock */

/* stock of a good in a warehouse */
create table ZALIHE (
  ZAL_BAZA                   INTEGER not null,
  ZAL_ID                     INTEGER not null,
  ZAL_MAG_BAZA               INTEGER not null,
  ZAL_MAG_ID                 INTEGER not null,
  ZAL_ROBA_BAZA              INTEGER not null,
  ZAL_ROBA_ID                INTEGER not null,
  ZAL_KOLICINA               DOUBLE PRECISION not null,
  ZAL_COUNTER                INTEGER not null,
  ZAL_CENA                   DOUBLE PRECISION not null,
  ZAL_LAST_DOK_BAZA          INTEGER,
  ZAL_LAST_DOK_ID            INTEGER,
  ZAL_ANA_BAZA               INTEGER,
  ZAL_ANA_ID                 INTEGER,
  ZAL_NAB_CENA               DOUBLE PRECISION,
  constraint PK_ZALIHE primary key (ZAL_ID, ZAL_BAZA)
);

/* stock movements, each on a document */
create table PROMENEZALIHA (
  PZL_BAZA                   INTEGER not null,
  PZL_ID                     INTEGER not null,
  PZL_MAG_BAZA               INTEGER not null,
  PZL_MAG_ID                 INTEGER not null,
  PZL_DOK_BAZA               INTEGER not null,
  PZL_DOK_ID                 INTEGER not null,
  PZL_ROBA_BAZA              INTEGER not null,
  PZL_ROBA_ID                INTEGER not null,
  PZL_ULAZ                   DOUBLE PRECISION,
  PZL_IZLAZ                  DOUBLE PRECISION,
  PZL_CENA                   DOUBLE PRECISION not null,
  PZL_NAB_CENA               DOUBLE PRECISION,
  constraint PK_PROMENEZALIHA primary key (PZL_ID, PZL_BAZA)
);

/* warehouse documents; each shares its document's key pair */
create table KALKULACIJE (
  KAL_BAZA                   INTEGER not null,
  KAL_ID                     INTEGER not null,
  constraint PK_KALKULACIJE primary key (KAL_ID, KAL_BAZA)
);

create table STAVKEKALKULACIJE (
  STK_BAZA                   INTEGER not null,
  STK_ID                     INTEGER not null,
  STK_KAL_BAZA               INTEGER,
  STK_KAL_ID                 INTEGER,
  constraint PK_STAVKEKALKULACIJE primary key (STK_ID, STK_BAZA)
);

create table STOPEZASTK (
  SZS_BAZA                   INTEGER not null,
  SZS_ID                     INTEGER not null,
  SZS_STK_BAZA               INTEGER,
  SZS_STK_ID                 INTEGER,
  constraint PK_STOPEZASTK primary key (SZS_ID, SZS_BAZA)
);

create table DOPUNAKALKULACIJA (
  DKL_BAZA                   INTEGER not null,
  DKL_ID                     INTEGER not null,
  constraint PK_DOPUNAKALKULACIJA primary key (DKL_ID, DKL_BAZA)
);

create table ZADUZENJEMAGACINA (
  ZAD_BAZA                   INTEGER not null,
  ZAD_ID                     INTEGER not null,
  constraint PK_ZADUZENJEMAGACINA primary key (ZAD_ID, ZAD_BAZA)
);

create table STAVKEZADUZENJA (
  STZ_BAZA                   INTEGER not null,
  STZ_ID                     INTEGER not null,
  STZ_ZAD_BAZA               INTEGER,
  STZ_ZAD_ID                 INTEGER,
  constraint PK_STAVKEZADUZENJA primary key (STZ_ID, STZ_BAZA)
);

create table RAZDUZENJE (
  RAZ_BAZA                   INTEGER not null,
  RAZ_ID                     INTEGER not null,
  constraint PK_RAZDUZENJE primary key (RAZ_ID, RAZ_BAZA)
);

create table STAVKERAZDUZENJA (
  STR_BAZA                   INTEGER not null,
  STR_ID                     INTEGER not null,
  STR_RAZ_BAZA               INTEGER,
  STR_RAZ_ID                 INTEGER,
  constraint PK_STAVKERAZDUZENJA primary key (STR_ID, STR_BAZA)
);

create table NIVELACIJE (
  NIV_BAZA                   INTEGER not null,
  NIV_ID                     INTEGER not null,
  constraint PK_NIVELACIJE primary key (NIV_ID, NIV_BAZA)
);

create table STAVKENIVELACIJE (
  STN_BAZA                   INTEGER not null,
  STN_ID                     INTEGER not null,
  STN_NIV_BAZA               INTEGER,
  STN_NIV_ID                 INTEGER,
  constraint PK_STAVKENIVELACIJE primary key (STN_ID, STN_BAZA)
);

create table STOPEZASTN (
  SZN_BAZA                   INTEGER not null,
  SZN_ID                     INTEGER not null,
  constraint PK_STOPEZASTN primary key (SZN_ID, SZN_BAZA)
);

create table POPISI (
  POP_BAZA                   INTEGER not null,
  POP_ID                     INTEGER not null,
  constraint PK_POPISI primary key (POP_ID, POP_BAZA)
);

create table STAVKEPOPISA (
  SPO_BAZA                   INTEGER not null,
  SPO_ID                     INTEGER not null,
  SPO_POP_BAZA               INTEGER,
  SPO_POP_ID                 INTEGER,
  constraint PK_STAVKEPOPISA primary key (SPO_ID, SPO_BAZA)
);

/* retail book entries (KEPU) and their input table */
create table TKUNOS (
  TRK_BAZA                   INTEGER not null,
  TRK_ID                     INTEGER not null,
  TRK_MAG_BAZA               INTEGER,
  TRK_MAG_ID                 INTEGER,
  TRK_DATUM                  TIMESTAMP,
  TRK_OPIS                   VARCHAR(64),
  TRK_ZADUZENJE              DOUBLE PRECISION,
  TRK_RAZDUZENJE             DOUBLE PRECISION,
  TRK_DATUM_UPLATE           TIMESTAMP,
  TRK_UPLATA                 DOUBLE PRECISION,
  TRK_TIP                    INTEGER,
  constraint PK_TKUNOS primary key (TRK_ID, TRK_BAZA)
);

create table KEPUUNOS (
  KEP_BAZA                   INTEGER not null,
  KEP_ID                     INTEGER not null,
  KEP_MAG_BAZA               INTEGER,
  KEP_MAG_ID                 INTEGER,
  KEP_DATUM                  TIMESTAMP,
  KEP_OPIS                   VARCHAR(64),
  KEP_ZADUZENJE              DOUBLE PRECISION,
  KEP_RAZDUZENJE             DOUBLE PRECISION,
  KEP_UPLATA                 DOUBLE PRECISION,
  KEP_TIP                    INTEGER,
  constraint PK_KEPUUNOS primary key (KEP_ID, KEP_BAZA)
);

/* small inventory */
create table VRSTASI (
  VSI_BAZA                   INTEGER not null,
  VSI_ID                     INTEGER not null,
  VSI_STOPA                  DOUBLE PRECISION,
  VSI_JM                     VARCHAR(4),
  VSI_KOLICINA               DOUBLE PRECISION,
  VSI_VREDNOST               DOUBLE PRECISION,
  VSI_SIF_BAZA               INTEGER,
  VSI_SIF_ID                 INTEGER,
  VSI_MAG_BAZA               INTEGER,
  VSI_MAG_ID                 INTEGER,
  VSI_ANA_BAZA               INTEGER,
  VSI_ANA_ID                 INTEGER,
  constraint PK_VRSTASI primary key (VSI_ID, VSI_BAZA)
);

create table SITANINVENTAR (
  SIT_BAZA                   INTEGER not null,
  SIT_ID                     INTEGER not null,
  SIT_RAP_BAZA               INTEGER,
  SIT_RAP_ID                 INTEGER,
  SIT_RAJ_BAZA               INTEGER,
  SIT_RAJ_ID                 INTEGER,
  SIT_RASHODOVAN             TIMESTAMP,
  SIT_KOLICINA               DOUBLE PRECISION,
  SIT_VREDNOST               DOUBLE PRECISION,
  SIT_VRSTA_BAZA             INTEGER,
  SIT_VRSTA_ID               INTEGER,
  SIT_MAG_BAZA               INTEGER,
  SIT_MAG_ID                 INTEGER,
  SIT_DOK_BAZA               INTEGER,
  SIT_DOK_ID                 INTEGER,
  SIT_ANA_BAZA               INTEGER,
  SIT_ANA_ID                 INTEGER,
  SIT_SIT_BAZA               INTEGER,
  SIT_SIT_ID                 INTEGER,
  SIT_AKTIVAN                SMALLINT,
  constraint PK_SITANINVENTAR primary key (SIT_ID, SIT_BAZA)
);

/* --------------------------------------------------------- fixed assets */

create table OS (
  OSR_BAZA                   INTEGER not null,
  OSR_ID                     INTEGER not null,
  constraint PK_OS primary key (OSR_ID, OSR_BAZA)
);

create table KARTICAOS (
  KOS_BAZA                   INTEGER not null,
  KOS_ID                     INTEGER not null,
  constraint PK_KARTICAOS primary key (KOS_ID, KOS_BAZA)
);

create table POPISOS (
  POS_BAZA                   INTEGER not null,
  POS_ID                     INTEGER not null,
  constraint PK_POPISOS primary key (POS_ID, POS_BAZA)
);

create table POREZAMORT (
  PAM_BAZA                   INTEGER not null,
  PAM_ID                     INTEGER not null,
  constraint PK_POREZAMORT primary key (PAM_ID, PAM_BAZA)
);

create table POREZUPERIODU (
  PUP_BAZA                   INTEGER not null,
  PUP_ID                     INTEGER not null,
  constraint PK_POREZUPERIODU primary key (PUP_ID, PUP_BAZA)
);

create table REAVLKOEFF (
  RKF_BAZA                   INTEGER not null,
  RKF_ID                     INTEGER not null,
  constraint PK_REAVLKOEFF primary key (RKF_ID, RKF_BAZA)
);

/* -------------------------------------------------------------- indexes */

/* newest identifier first without sorting the table */
create descending index IDENTIFIKATORI_ID_DESC on IDENTIFIKATORI (IDE_ID);

create index SIFRE_SIFRA on SIFRE (SIF_SIFRA);

create index DOKUMENTI_DATUM on DOKUMENTI (DOK_DATUM);
create index NALOZI_DATUM on NALOZI (NAL_DATUM);
create index DOKUMENTINANALOGU_NALOG on DOKUMENTINANALOGU (DNN_NALOG_ID, DNN_NALOG_BAZA);
create index DOKUMENTINANALOGU_DOK on DOKUMENTINANALOGU (DNN_DOKUMENT_ID, DNN_DOKUMENT_BAZA);
create index DNEVNIK_DNN on DNEVNIK (DNE_DNN_ID, DNE_DNN_BAZA);
create index DNEVNIK_ANALITIKA on DNEVNIK (DNE_ANALITIKA_ID, DNE_ANALITIKA_BAZA);
/* A partner's card balance is asked per card during the open items. */
create index DNEVNIK_SIFRA on DNEVNIK (DNE_SIFRA_ID, DNE_SIFRA_BAZA);

create index PROMENEZALIHA_DOK on PROMENEZALIHA (PZL_DOK_ID, PZL_DOK_BAZA);
create index PROMENEZALIHA_ROBA on PROMENEZALIHA (PZL_ROBA_ID, PZL_MAG_ID);
create index ZALIHE_ROBA on ZALIHE (ZAL_ROBA_ID, ZAL_MAG_ID);
create index ZALIHE_MAG on ZALIHE (ZAL_MAG_ID, ZAL_MAG_BAZA);

create index STOPENADAN_TAR on STOPENADAN (SND_TAR_ID, SND_VREME);
create index KURSNALISTA_VALUTA on KURSNALISTA (KLS_VALUTA_ID, KLS_VREME);

/* invoice details are deleted invoice by invoice */
create index STAVKEFAKTURE_FAK on STAVKEFAKTURE (STF_FAK_ID);
create index PODACINAFAKTURI_FAK on PODACINAFAKTURI (PNF_FAK_ID);
create index UPLATEPOFAKTURI_FAK on UPLATEPOFAKTURI (UPF_FAK_ID);
create index OTPREMNICEZAFAKTURU_FAK on OTPREMNICEZAFAKTURU (OZF_FAK_ID);
create index AVANSIPOFAKTURI_FAK on AVANSIPOFAKTURI (APF_FAK_ID);
create index STAVKEOBRACUNAKAMATE_FAK on STAVKEOBRACUNAKAMATE (SOK_FAK_ID);
create index PROMENESALDA_DOK on PROMENESALDA (PRS_DOK_ID);

/* ------------------------------------------------------------- triggers */

/* Each keyed table draws a missing id from IDGEN, defaults the base to 0
   and registers the pair in IDENTIFIKATORI. A supplied key is kept. */

set term ^ ;

create trigger ANALITIKA_BI for ANALITIKA
active before insert position 0
as
begin
  if (new.ANA_ID is null) then new.ANA_ID = gen_id(IDGEN, 1);
  if (new.ANA_BAZA is null) then new.ANA_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.ANA_BAZA, new.ANA_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger AVANSIPOFAKTURI_BI for AVANSIPOFAKTURI
active before insert position 0
as
begin
  if (new.APF_ID is null) then new.APF_ID = gen_id(IDGEN, 1);
  if (new.APF_BAZA is null) then new.APF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.APF_BAZA, new.APF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger DNEVNIK_BI for DNEVNIK
active before insert position 0
as
begin
  if (new.DNE_ID is null) then new.DNE_ID = gen_id(IDGEN, 1);
  if (new.DNE_BAZA is null) then new.DNE_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.DNE_BAZA, new.DNE_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger DOKUMENTINANALOGU_BI for DOKUMENTINANALOGU
active before insert position 0
as
begin
  if (new.DNN_ID is null) then new.DNN_ID = gen_id(IDGEN, 1);
  if (new.DNN_BAZA is null) then new.DNN_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.DNN_BAZA, new.DNN_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger DOKUMENTI_BI for DOKUMENTI
active before insert position 0
as
begin
  if (new.DOK_ID is null) then new.DOK_ID = gen_id(IDGEN, 1);
  if (new.DOK_BAZA is null) then new.DOK_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.DOK_BAZA, new.DOK_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger DOPUNAKALKULACIJA_BI for DOPUNAKALKULACIJA
active before insert position 0
as
begin
  if (new.DKL_ID is null) then new.DKL_ID = gen_id(IDGEN, 1);
  if (new.DKL_BAZA is null) then new.DKL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.DKL_BAZA, new.DKL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger DOPUSTENJAZAOPERATERA_BI for DOPUSTENJAZAOPERATERA
active before insert position 0
as
begin
  if (new.DZO_ID is null) then new.DZO_ID = gen_id(IDGEN, 1);
  if (new.DZO_BAZA is null) then new.DZO_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.DZO_BAZA, new.DZO_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger GARNITURE_BI for GARNITURE
active before insert position 0
as
begin
  if (new.GAR_ID is null) then new.GAR_ID = gen_id(IDGEN, 1);
  if (new.GAR_BAZA is null) then new.GAR_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.GAR_BAZA, new.GAR_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger GRAND_BI for GRAND
active before insert position 0
as
begin
  if (new.GRD_ID is null) then new.GRD_ID = gen_id(IDGEN, 1);
  if (new.GRD_BAZA is null) then new.GRD_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.GRD_BAZA, new.GRD_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger KAMATNESTOPE_BI for KAMATNESTOPE
active before insert position 0
as
begin
  if (new.KMS_ID is null) then new.KMS_ID = gen_id(IDGEN, 1);
  if (new.KMS_BAZA is null) then new.KMS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.KMS_BAZA, new.KMS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger KARTICAOS_BI for KARTICAOS
active before insert position 0
as
begin
  if (new.KOS_ID is null) then new.KOS_ID = gen_id(IDGEN, 1);
  if (new.KOS_BAZA is null) then new.KOS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.KOS_BAZA, new.KOS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger KONTODEF_BI for KONTODEF
active before insert position 0
as
begin
  if (new.KDF_ID is null) then new.KDF_ID = gen_id(IDGEN, 1);
  if (new.KDF_BAZA is null) then new.KDF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.KDF_BAZA, new.KDF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger KURSNALISTA_BI for KURSNALISTA
active before insert position 0
as
begin
  if (new.KLS_ID is null) then new.KLS_ID = gen_id(IDGEN, 1);
  if (new.KLS_BAZA is null) then new.KLS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.KLS_BAZA, new.KLS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger NALOZI_BI for NALOZI
active before insert position 0
as
begin
  if (new.NAL_ID is null) then new.NAL_ID = gen_id(IDGEN, 1);
  if (new.NAL_BAZA is null) then new.NAL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.NAL_BAZA, new.NAL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger NORMATIV_BI for NORMATIV
active before insert position 0
as
begin
  if (new.NOR_ID is null) then new.NOR_ID = gen_id(IDGEN, 1);
  if (new.NOR_BAZA is null) then new.NOR_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.NOR_BAZA, new.NOR_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger OPERATERI_BI for OPERATERI
active before insert position 0
as
begin
  if (new.OPE_ID is null) then new.OPE_ID = gen_id(IDGEN, 1);
  if (new.OPE_BAZA is null) then new.OPE_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.OPE_BAZA, new.OPE_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger OS_BI for OS
active before insert position 0
as
begin
  if (new.OSR_ID is null) then new.OSR_ID = gen_id(IDGEN, 1);
  if (new.OSR_BAZA is null) then new.OSR_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.OSR_BAZA, new.OSR_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger OTPREMNICEZAFAKTURU_BI for OTPREMNICEZAFAKTURU
active before insert position 0
as
begin
  if (new.OZF_ID is null) then new.OZF_ID = gen_id(IDGEN, 1);
  if (new.OZF_BAZA is null) then new.OZF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.OZF_BAZA, new.OZF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger OTPREMNICE_BI for OTPREMNICE
active before insert position 0
as
begin
  if (new.OTP_ID is null) then new.OTP_ID = gen_id(IDGEN, 1);
  if (new.OTP_BAZA is null) then new.OTP_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.OTP_BAZA, new.OTP_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger PODACINAFAKTURI_BI for PODACINAFAKTURI
active before insert position 0
as
begin
  if (new.PNF_ID is null) then new.PNF_ID = gen_id(IDGEN, 1);
  if (new.PNF_BAZA is null) then new.PNF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.PNF_BAZA, new.PNF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger POPISOS_BI for POPISOS
active before insert position 0
as
begin
  if (new.POS_ID is null) then new.POS_ID = gen_id(IDGEN, 1);
  if (new.POS_BAZA is null) then new.POS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.POS_BAZA, new.POS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger POREZAMORT_BI for POREZAMORT
active before insert position 0
as
begin
  if (new.PAM_ID is null) then new.PAM_ID = gen_id(IDGEN, 1);
  if (new.PAM_BAZA is null) then new.PAM_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.PAM_BAZA, new.PAM_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger POREZUPERIODU_BI for POREZUPERIODU
active before insert position 0
as
begin
  if (new.PUP_ID is null) then new.PUP_ID = gen_id(IDGEN, 1);
  if (new.PUP_BAZA is null) then new.PUP_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.PUP_BAZA, new.PUP_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger PROMENESALDA_BI for PROMENESALDA
active before insert position 0
as
begin
  if (new.PRS_ID is null) then new.PRS_ID = gen_id(IDGEN, 1);
  if (new.PRS_BAZA is null) then new.PRS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.PRS_BAZA, new.PRS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger PROMENEZALIHA_BI for PROMENEZALIHA
active before insert position 0
as
begin
  if (new.PZL_ID is null) then new.PZL_ID = gen_id(IDGEN, 1);
  if (new.PZL_BAZA is null) then new.PZL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.PZL_BAZA, new.PZL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger REAVLKOEFF_BI for REAVLKOEFF
active before insert position 0
as
begin
  if (new.RKF_ID is null) then new.RKF_ID = gen_id(IDGEN, 1);
  if (new.RKF_BAZA is null) then new.RKF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.RKF_BAZA, new.RKF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger SIFRE_BI for SIFRE
active before insert position 0
as
begin
  if (new.SIF_ID is null) then new.SIF_ID = gen_id(IDGEN, 1);
  if (new.SIF_BAZA is null) then new.SIF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SIF_BAZA, new.SIF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger SINTETIKA_BI for SINTETIKA
active before insert position 0
as
begin
  if (new.SIN_ID is null) then new.SIN_ID = gen_id(IDGEN, 1);
  if (new.SIN_BAZA is null) then new.SIN_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SIN_BAZA, new.SIN_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger SITANINVENTAR_BI for SITANINVENTAR
active before insert position 0
as
begin
  if (new.SIT_ID is null) then new.SIT_ID = gen_id(IDGEN, 1);
  if (new.SIT_BAZA is null) then new.SIT_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SIT_BAZA, new.SIT_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STATUSKONTA_BI for STATUSKONTA
active before insert position 0
as
begin
  if (new.STA_ID is null) then new.STA_ID = gen_id(IDGEN, 1);
  if (new.STA_BAZA is null) then new.STA_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STA_BAZA, new.STA_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEFAKTURE_BI for STAVKEFAKTURE
active before insert position 0
as
begin
  if (new.STF_ID is null) then new.STF_ID = gen_id(IDGEN, 1);
  if (new.STF_BAZA is null) then new.STF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STF_BAZA, new.STF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEIZVODA_BI for STAVKEIZVODA
active before insert position 0
as
begin
  if (new.STI_ID is null) then new.STI_ID = gen_id(IDGEN, 1);
  if (new.STI_BAZA is null) then new.STI_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STI_BAZA, new.STI_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEKALKULACIJE_BI for STAVKEKALKULACIJE
active before insert position 0
as
begin
  if (new.STK_ID is null) then new.STK_ID = gen_id(IDGEN, 1);
  if (new.STK_BAZA is null) then new.STK_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STK_BAZA, new.STK_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKENIVELACIJE_BI for STAVKENIVELACIJE
active before insert position 0
as
begin
  if (new.STN_ID is null) then new.STN_ID = gen_id(IDGEN, 1);
  if (new.STN_BAZA is null) then new.STN_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STN_BAZA, new.STN_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEOBRACUNAKAMATE_BI for STAVKEOBRACUNAKAMATE
active before insert position 0
as
begin
  if (new.SOK_ID is null) then new.SOK_ID = gen_id(IDGEN, 1);
  if (new.SOK_BAZA is null) then new.SOK_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SOK_BAZA, new.SOK_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEPOPISA_BI for STAVKEPOPISA
active before insert position 0
as
begin
  if (new.SPO_ID is null) then new.SPO_ID = gen_id(IDGEN, 1);
  if (new.SPO_BAZA is null) then new.SPO_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SPO_BAZA, new.SPO_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKERAZDUZENJA_BI for STAVKERAZDUZENJA
active before insert position 0
as
begin
  if (new.STR_ID is null) then new.STR_ID = gen_id(IDGEN, 1);
  if (new.STR_BAZA is null) then new.STR_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STR_BAZA, new.STR_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKERNL_BI for STAVKERNL
active before insert position 0
as
begin
  if (new.SRN_ID is null) then new.SRN_ID = gen_id(IDGEN, 1);
  if (new.SRN_BAZA is null) then new.SRN_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SRN_BAZA, new.SRN_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKETROSKOVA_BI for STAVKETROSKOVA
active before insert position 0
as
begin
  if (new.STT_ID is null) then new.STT_ID = gen_id(IDGEN, 1);
  if (new.STT_BAZA is null) then new.STT_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STT_BAZA, new.STT_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STAVKEZADUZENJA_BI for STAVKEZADUZENJA
active before insert position 0
as
begin
  if (new.STZ_ID is null) then new.STZ_ID = gen_id(IDGEN, 1);
  if (new.STZ_BAZA is null) then new.STZ_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.STZ_BAZA, new.STZ_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STOPENADAN_BI for STOPENADAN
active before insert position 0
as
begin
  if (new.SND_ID is null) then new.SND_ID = gen_id(IDGEN, 1);
  if (new.SND_BAZA is null) then new.SND_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SND_BAZA, new.SND_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STOPEZASTK_BI for STOPEZASTK
active before insert position 0
as
begin
  if (new.SZS_ID is null) then new.SZS_ID = gen_id(IDGEN, 1);
  if (new.SZS_BAZA is null) then new.SZS_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SZS_BAZA, new.SZS_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger STOPEZASTN_BI for STOPEZASTN
active before insert position 0
as
begin
  if (new.SZN_ID is null) then new.SZN_ID = gen_id(IDGEN, 1);
  if (new.SZN_BAZA is null) then new.SZN_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.SZN_BAZA, new.SZN_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger TAKSENADAN_BI for TAKSENADAN
active before insert position 0
as
begin
  if (new.TND_ID is null) then new.TND_ID = gen_id(IDGEN, 1);
  if (new.TND_BAZA is null) then new.TND_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.TND_BAZA, new.TND_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger TIPOVIDOKUMENATA_BI for TIPOVIDOKUMENATA
active before insert position 0
as
begin
  if (new.TDO_ID is null) then new.TDO_ID = gen_id(IDGEN, 1);
  if (new.TDO_BAZA is null) then new.TDO_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.TDO_BAZA, new.TDO_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger TKUNOS_BI for TKUNOS
active before insert position 0
as
begin
  if (new.TRK_ID is null) then new.TRK_ID = gen_id(IDGEN, 1);
  if (new.TRK_BAZA is null) then new.TRK_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.TRK_BAZA, new.TRK_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger UPLATEPOFAKTURI_BI for UPLATEPOFAKTURI
active before insert position 0
as
begin
  if (new.UPF_ID is null) then new.UPF_ID = gen_id(IDGEN, 1);
  if (new.UPF_BAZA is null) then new.UPF_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.UPF_BAZA, new.UPF_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger VALUTE_BI for VALUTE
active before insert position 0
as
begin
  if (new.VAL_ID is null) then new.VAL_ID = gen_id(IDGEN, 1);
  if (new.VAL_BAZA is null) then new.VAL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.VAL_BAZA, new.VAL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger VRSTAROBE_BI for VRSTAROBE
active before insert position 0
as
begin
  if (new.VRO_ID is null) then new.VRO_ID = gen_id(IDGEN, 1);
  if (new.VRO_BAZA is null) then new.VRO_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.VRO_BAZA, new.VRO_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger VRSTASI_BI for VRSTASI
active before insert position 0
as
begin
  if (new.VSI_ID is null) then new.VSI_ID = gen_id(IDGEN, 1);
  if (new.VSI_BAZA is null) then new.VSI_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.VSI_BAZA, new.VSI_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger ZALIHE_BI for ZALIHE
active before insert position 0
as
begin
  if (new.ZAL_ID is null) then new.ZAL_ID = gen_id(IDGEN, 1);
  if (new.ZAL_BAZA is null) then new.ZAL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.ZAL_BAZA, new.ZAL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger ZIRORACUNI_BI for ZIRORACUNI
active before insert position 0
as
begin
  if (new.ZIR_ID is null) then new.ZIR_ID = gen_id(IDGEN, 1);
  if (new.ZIR_BAZA is null) then new.ZIR_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.ZIR_BAZA, new.ZIR_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger KONTAKTI_BI for KONTAKTI
active before insert position 0
as
begin
  if (new.KNT_ID is null) then new.KNT_ID = gen_id(IDGEN, 1);
  if (new.KNT_BAZA is null) then new.KNT_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.KNT_BAZA, new.KNT_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger TELEFONI_BI for TELEFONI
active before insert position 0
as
begin
  if (new.TEL_ID is null) then new.TEL_ID = gen_id(IDGEN, 1);
  if (new.TEL_BAZA is null) then new.TEL_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.TEL_BAZA, new.TEL_ID) matching (IDE_BAZA, IDE_ID);
end^

create trigger BLAGAJNE_BI for BLAGAJNE
active before insert position 0
as
begin
  if (new.BLA_ID is null) then new.BLA_ID = gen_id(IDGEN, 1);
  if (new.BLA_BAZA is null) then new.BLA_BAZA = 0;
  update or insert into IDENTIFIKATORI (IDE_BAZA, IDE_ID)
    values (new.BLA_BAZA, new.BLA_ID) matching (IDE_BAZA, IDE_ID);
end^

/* ----------------------------------------------------------- procedures */

/* Quantity of a good in a warehouse at the end of a day: movements on
   documents dated up to and including that day. */
create procedure ZALIHENADAN (
  ROBBAZA integer,
  ROBID integer,
  MAGBAZA integer,
  MAGID integer,
  NADAN timestamp)
returns (
  ULAZ double precision,
  IZLAZ double precision,
  LAGER double precision)
as
declare variable DODANA timestamp;
begin
  DODANA = cast(cast(NADAN as date) + 1 as timestamp);
  select coalesce(sum(P.PZL_ULAZ), 0), coalesce(sum(P.PZL_IZLAZ), 0)
    from PROMENEZALIHA P
    inner join DOKUMENTI D on (D.DOK_ID = P.PZL_DOK_ID and D.DOK_BAZA = P.PZL_DOK_BAZA)
    where P.PZL_ROBA_ID = :ROBID and P.PZL_ROBA_BAZA = :ROBBAZA
      and P.PZL_MAG_ID = :MAGID and (:MAGBAZA = 0 or P.PZL_MAG_BAZA = :MAGBAZA)
      and D.DOK_DATUM < :DODANA
    into :ULAZ, :IZLAZ;
  LAGER = ULAZ - IZLAZ;
  suspend;
end^

/* Price of a good in a warehouse on a day: PZL_CENA of its latest movement
   on or before that day, receipt or issue alike (latest document date, then
   the later movement). Null when the good has not moved there yet. */
create procedure CENANADAN (
  ROBBAZA integer,
  ROBID integer,
  MAGBAZA integer,
  MAGID integer,
  NADAN timestamp)
returns (
  CENA double precision)
as
declare variable DODANA timestamp;
begin
  DODANA = cast(cast(NADAN as date) + 1 as timestamp);
  CENA = null;
  select first 1 P.PZL_CENA
    from PROMENEZALIHA P
    inner join DOKUMENTI D on (D.DOK_ID = P.PZL_DOK_ID and D.DOK_BAZA = P.PZL_DOK_BAZA)
    where P.PZL_ROBA_ID = :ROBID and P.PZL_ROBA_BAZA = :ROBBAZA
      and P.PZL_MAG_ID = :MAGID and P.PZL_MAG_BAZA = :MAGBAZA
      and D.DOK_DATUM < :DODANA
    order by D.DOK_DATUM desc, P.PZL_ID desc, P.PZL_BAZA desc
    into :CENA;
  suspend;
end^

/* Tax rate (per cent) of a good on a day: the rate of the good's tariff
   that became valid last, on or before that day. Null without a tariff
   or a rate. */
create procedure TARIFANADAN (
  ROBBAZA integer,
  ROBID integer,
  NADAN timestamp)
returns (
  STOPA double precision)
as
declare variable DODANA timestamp;
declare variable TARBAZA integer;
declare variable TARID integer;
begin
  DODANA = cast(cast(NADAN as date) + 1 as timestamp);
  STOPA = null;
  select R.ROB_TAR_BAZA, R.ROB_TAR_ID
    from ROBA R
    where R.ROB_ID = :ROBID and R.ROB_BAZA = :ROBBAZA
    into :TARBAZA, :TARID;
  if (TARID is not null) then
    select first 1 S.SND_PROCENAT
      from STOPENADAN S
      where S.SND_TAR_ID = :TARID and S.SND_TAR_BAZA = :TARBAZA
        and S.SND_VREME < :DODANA
      order by S.SND_VREME desc, S.SND_ID desc, S.SND_BAZA desc
      into :STOPA;
  suspend;
end^

/* Removes stock rows booked twice: rows equal in every column but the key,
   for the same good, warehouse and last document; the lowest key stays.
   Rows without a last document (opening stock) are left alone, so an
   opening run repeated on purpose keeps both sets. */
create procedure DELDUP
as
begin
  delete from ZALIHE Z
    where Z.ZAL_LAST_DOK_ID is not null
      and exists (
        select 1 from ZALIHE D
        where D.ZAL_ROBA_ID = Z.ZAL_ROBA_ID and D.ZAL_ROBA_BAZA = Z.ZAL_ROBA_BAZA
          and D.ZAL_MAG_ID = Z.ZAL_MAG_ID and D.ZAL_MAG_BAZA = Z.ZAL_MAG_BAZA
          and D.ZAL_LAST_DOK_ID = Z.ZAL_LAST_DOK_ID
          and D.ZAL_LAST_DOK_BAZA is not distinct from Z.ZAL_LAST_DOK_BAZA
          and D.ZAL_KOLICINA = Z.ZAL_KOLICINA
          and D.ZAL_COUNTER = Z.ZAL_COUNTER
          and D.ZAL_CENA = Z.ZAL_CENA
          and D.ZAL_ANA_BAZA is not distinct from Z.ZAL_ANA_BAZA
          and D.ZAL_ANA_ID is not distinct from Z.ZAL_ANA_ID
          and D.ZAL_NAB_CENA is not distinct from Z.ZAL_NAB_CENA
          and (D.ZAL_ID < Z.ZAL_ID or (D.ZAL_ID = Z.ZAL_ID and D.ZAL_BAZA < Z.ZAL_BAZA)));
end^

set term ; ^

commit;
