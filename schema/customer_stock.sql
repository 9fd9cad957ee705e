/*
  Customer stock database: materials, their groups, stock prices and the
  movements per warehouse, as the stock balance query reads them.

  Run on an empty UTF8 database:
    isql-fb -q -ch UTF8 -i schema/customer_stock.sql /path/stock.fdb
*/

/* MAT_USLUGA: 0 and 2 are stock materials, 1 is a service */
create table MATERIJAL_GRUPA (
  MAT_ID                     INTEGER not null,
  MAT_USLUGA                 SMALLINT,
  constraint PK_MATERIJAL_GRUPA primary key (MAT_ID)
);

create table MATERIJAL_POJEDINACNO (
  MPO_ID                     INTEGER not null,
  MPO_SIFRA                  VARCHAR(16),
  MPO_NAZIV                  VARCHAR(128),
  MPO_JM                     VARCHAR(4),
  MPO_MAT_ID                 INTEGER,
  constraint PK_MATERIJAL_POJEDINACNO primary key (MPO_ID)
);

/* stock price of a material; one row per material */
create table ZALIHE (
  ZAL_ID                     INTEGER not null,
  ZAL_MAT_ID                 INTEGER not null,
  ZAL_CENA                   DOUBLE PRECISION,
  constraint PK_ZALIHE primary key (ZAL_ID)
);

/* movements; MAGACIN is the warehouse code */
create table PZL_MAGACIN (
  PZL_ID                     INTEGER not null,
  PZL_MPO_ID                 INTEGER not null,
  PZL_DATUM                  TIMESTAMP,
  MAGACIN                    VARCHAR(16),
  PZL_ULAZ                   DOUBLE PRECISION,
  PZL_IZLAZ                  DOUBLE PRECISION,
  PZL_CENA                   DOUBLE PRECISION,
  constraint PK_PZL_MAGACIN primary key (PZL_ID)
);

create index PZL_MAGACIN_MAG_DATUM on PZL_MAGACIN (MAGACIN, PZL_DATUM);
create index PZL_MAGACIN_MPO on PZL_MAGACIN (PZL_MPO_ID);
create index ZALIHE_MAT on ZALIHE (ZAL_MAT_ID);
create index MATERIJAL_POJEDINACNO_MAT on MATERIJAL_POJEDINACNO (MPO_MAT_ID);

commit;
