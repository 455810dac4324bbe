-- Schema of fpdprdrlpf.s3db, the product-rule database. The build encrypts it with
-- the attach password; start-up attaches it to derozi.db3, and every query names its
-- table without a schema.
--
-- One row per benefit table code, funding option, package, country and rate date.
-- Sequence columns (INTEGER) point into the rule and rate tables of derozi.db3; rate
-- dates are "yyyy-mm-dd" text. Files of this folder run in this order: schema.sql,
-- then the others by name.

CREATE TABLE fpdprdrlpf (
  prdtabcde  TEXT    NOT NULL,  -- benefit table code
  prdfunopt  TEXT    NOT NULL,  -- funding option
  prdpkgcde  INTEGER NOT NULL,  -- package code
  prdcntryo  TEXT    NOT NULL,  -- "RSA" or "NAB"
  prdrtedte  TEXT    NOT NULL,  -- rate date
  prdnubend  TEXT,              -- no-new-business date: still sold while prdrtedte < prdnubend
  prdbnflvl  TEXT,              -- "M" main, "S"/"A" rider
  prdbnftyp  TEXT,              -- benefit (term) type
  prdbnfopt  TEXT,              -- underwriting option
  prdguaind  TEXT,              -- guarantee indicator
  prdplhsts  TEXT,              -- tax statuses, matched as a substring
  prdbooind  TEXT,              -- booster indicator
  prddafbld  REAL,
  prddafprc  REAL,              -- DAF percentage
  prdsfeeru  REAL,
  -- rules
  prdagersq  INTEGER, prdcovrsq INTEGER, prdgrowsq INTEGER, prdcgrseq INTEGER,
  prdppaysq  INTEGER, prdcrolsq INTEGER, prdwtgpsq INTEGER, prdedscsq INTEGER,
  prdpytmsq  INTEGER, prdsuvseq INTEGER,
  -- links
  prdprdrid  INTEGER, prdridrid INTEGER, prdprdprd INTEGER,
  -- investment and discounts
  prdichseq  INTEGER, prdincdsq INTEGER, prdmlsseq INTEGER,
  -- expense loadings
  prdprofsq  INTEGER, prdcomlsq INTEGER, prdstdusq INTEGER, prduwexsq INTEGER,
  prdclexsq  INTEGER, prdcontsq INTEGER, prdlapssq INTEGER, prdfixpsq INTEGER,
  prddichsq  INTEGER, prdsplfsq INTEGER,
  -- decrements
  prdbasdsq  INTEGER, prdaiddsq INTEGER, prdphbosq INTEGER, prdfupseq INTEGER,
  prdtrpseq  INTEGER, prdacclsq INTEGER, prdbdfseq INTEGER,
  -- pricing factors
  prdincrsq  INTEGER, prdloarsq INTEGER, prdlodseq INTEGER, prdipfseq INTEGER,
  -- discount sequences
  prdtrvdsq  INTEGER, prdaccdsq INTEGER, prdmardsq INTEGER, prdadissq INTEGER,
  prdmxdisq  INTEGER,
  -- adjustments
  prdodlseq  INTEGER, prdfcopsq INTEGER, prdgenasq INTEGER, prdqxadsq INTEGER,
  prdsmkasq  INTEGER,
  -- interest
  prdpintsq  INTEGER, prdguarsq INTEGER,
  -- fees
  prdfixfsq  INTEGER, prdvarfsq INTEGER, prdadmfsq INTEGER, prdocvrsq INTEGER,
  -- table values
  prdfpsseq  INTEGER, prdropseq INTEGER,
  PRIMARY KEY (prdtabcde, prdfunopt, prdpkgcde, prdcntryo, prdrtedte)
);

CREATE INDEX fpdprdrlpf_rtedte ON fpdprdrlpf (prdrtedte);
