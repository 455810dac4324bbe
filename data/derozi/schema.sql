-- Schema of derozi.db3, the product-model database (opened read-only; fpdprdrlpf.s3db
-- is attached to it). Column names are those the lookups and rules query.
--
-- Types: TEXT for codes, flags and texts; INTEGER for sequences, package codes, ages,
-- terms and years; REAL for rates, factors, amounts and band bounds (SQLite compares a
-- TEXT column with a bound number as text, so anything compared as a number is
-- numeric). Rate dates are "yyyy-mm-dd" text. Rate tables are indexed on their
-- sequence and rate date.
--
-- Files of this folder run in this order: schema.sql, then the others by name.

-- Version and messages -----------------------------------------------------------

CREATE TABLE DBINFO (DATA_VERSION TEXT);

CREATE TABLE FPDERRPF (
  ERRMSGID  TEXT PRIMARY KEY,  -- "PM" and four digits
  ERRMSGENG TEXT,
  ERRMSGAFR TEXT
);

-- The invalid-benefit list: the program copies its layout (and rows, none shipped)
-- into a memory list that the list rules fill with the benefits at fault.
CREATE TABLE TBLINVALIDBNF (
  LIFESEQNO TEXT, LIFEDESCR TEXT, BNFLEVEL TEXT, BNFSEQNO TEXT, RIDBNFSEQNO TEXT, BNFDESCR TEXT, DESCR TEXT
);

-- The layout of a benefit pick list (no rows shipped): the program copies it into a
-- memory list and fills it with the riders that may still be added to a benefit.
CREATE TABLE TBLFPDBNFTSPF (BNFBNFCDE TEXT, BNFTXT TEXT, BNFCATCDE TEXT, BNFCATDESC TEXT, BNFTBLCODE TEXT);

-- House-view answers given for a quote, one row per question and life (a question
-- about the whole contract leaves LIFESEQNO empty).
CREATE TABLE HOUSE_VIEW_ANSWERS (QUOTE_CODE TEXT NOT NULL, LIFESEQNO TEXT, QUESTION_CODE TEXT, ANSWER TEXT);
CREATE INDEX HOUSE_VIEW_ANSWERS_QUOTE ON HOUSE_VIEW_ANSWERS (QUOTE_CODE);

-- Shared tables ------------------------------------------------------------------

-- The tariff: exactly one row (every query joins it without restricting it).
CREATE TABLE fpdrtdrupf (rdtrtedte TEXT NOT NULL, rdtpkgcde INTEGER);
-- Most statements join their rate rows to the tariff date: without it SQLite builds an
-- automatic index each time.
CREATE INDEX fpdrtdrupf_rtedte ON fpdrtdrupf (rdtrtedte);

CREATE TABLE fpdgencdpf (
  gcdsource TEXT, gcdcdetyp TEXT, gcdgencde TEXT, gcdtxteng TEXT, gcdtxtafr TEXT,
  gcdgvalue REAL, gcdsrtseq INTEGER, gcdrtedte TEXT
);
CREATE INDEX fpdgencdpf_key ON fpdgencdpf (gcdcdetyp, gcdgencde, gcdrtedte);

CREATE TABLE fpdtabsppf (
  tabtblcde TEXT, tabtabcde TEXT, tabbnftype TEXT, tabbnftrm TEXT, tabbnflvl TEXT,
  tabtapage INTEGER, tabnubend TEXT, tabbnfcat TEXT, fpdtabord INTEGER, tabcatseq INTEGER,
  tabdescsrt INTEGER
);
CREATE INDEX fpdtabsppf_tbl ON fpdtabsppf (tabtblcde);
CREATE INDEX fpdtabsppf_tab ON fpdtabsppf (tabtabcde);

CREATE TABLE fpdoccpf (
  occseqnce INTEGER, occcntryo TEXT, occbngseq INTEGER, occmedpro TEXT, occproind TEXT,
  occext INTEGER, occlclass TEXT, occclass2 TEXT, occtxteng TEXT, occtxtafr TEXT,
  occtravel REAL, occsuperv REAL, occlabour REAL
);
CREATE INDEX fpdoccpf_seq ON fpdoccpf (occseqnce);

-- Occupations -------------------------------------------------------------------

CREATE TABLE fpdocctbpf (otbseqnce INTEGER, otbbgrpcd TEXT, otbsumass REAL, otblodper REAL);
CREATE INDEX fpdocctbpf_seq ON fpdocctbpf (otbseqnce);
CREATE TABLE fpdoccbgpf (obgbgrpcd TEXT, obgtabcde TEXT);
CREATE TABLE fpdoccadpf (gocrtedte TEXT, gocimpoci TEXT, gocindex REAL, gocdwngrd TEXT);
CREATE TABLE occadjustment (OldOccClass TEXT, NewOccClass TEXT, DowngradeInd TEXT);

-- Rules and options ---------------------------------------------------------------

CREATE TABLE fpdagerupf (
  ageseqnce INTEGER, agertedte TEXT,
  ageminmal INTEGER, agemaxmal INTEGER, ageminfem INTEGER, agemaxfem INTEGER,
  ageminexm INTEGER, agemaxexm INTEGER, ageminexf INTEGER, agemaxexf INTEGER,
  agemintrm INTEGER, agemaxtrm INTEGER, ageminstp INTEGER, agemaxstp INTEGER,
  ageexcptn TEXT,
  ageminche INTEGER, agemaxche INTEGER, ageminchx INTEGER, agemaxchx INTEGER
);
CREATE INDEX fpdagerupf_seq ON fpdagerupf (ageseqnce, agertedte);

CREATE TABLE fpdagxrupf (
  agxtabcde TEXT, agxfunopt TEXT, agxguaopt TEXT, agxfunrte REAL, agxminmal INTEGER, agxmaxmal INTEGER
);

CREATE TABLE fpdgrrulpf (
  gruseqnce INTEGER, grurtedte TEXT, gruupagel INTEGER, gruminper REAL, grumaxper REAL, gruretage INTEGER
);
CREATE INDEX fpdgrrulpf_seq ON fpdgrrulpf (gruseqnce, grurtedte);

-- Default premium growth by age of the age-related products: a product's age table
-- (FAGERTABPF) and the growth percentage up to each age next birthday (FAGERELPPF).
CREATE TABLE FAGERTABPF (ARTTABCDE TEXT, ARTSEQ INTEGER);
CREATE TABLE FAGERELPPF (ARPSEQ INTEGER, ARPANB INTEGER, ARPINCPER REAL);
CREATE INDEX FAGERELPPF_seq ON FAGERELPPF (ARPSEQ, ARPANB);

CREATE TABLE fpdgrorupf (
  groseqnce INTEGER, grortedte TEXT, grogrwind TEXT, grominper REAL, gromaxper REAL,
  groexcptn TEXT, grocompin TEXT, groincper REAL
);
CREATE INDEX fpdgrorupf_seq ON fpdgrorupf (groseqnce, grortedte);

CREATE TABLE fpdgoptpf (gopcode TEXT, goptype TEXT, goptxteng TEXT, goptxtafr TEXT);
CREATE TABLE fpdcmpgrpf (grwfunopt TEXT, grwrtedte TEXT, grwcomgrw REAL);

CREATE TABLE fpdcorolpf (croseqnce INTEGER, crortedte TEXT, crorolcde TEXT, cromaxrol INTEGER, croexcptn TEXT);
CREATE INDEX fpdcorolpf_seq ON fpdcorolpf (croseqnce, crortedte);

CREATE TABLE fpdcoverpf (
  cvrseqnce INTEGER, cvrrtedte TEXT, cvrmincov REAL, cvrmaxcov REAL, cvrmaxsme REAL,
  cvrmaxsmp REAL, cvrmaxsac REAL
);
CREATE INDEX fpdcoverpf_seq ON fpdcoverpf (cvrseqnce, cvrrtedte);

CREATE TABLE fpdcatcvpf (
  ccvtabcde TEXT, ccvseqnce INTEGER, ccvmxgrcov REAL, ccvmxpoamt REAL, ccvmxpmamt REAL,
  ccvstudmx REAL, ccvexcpt INTEGER, ccvsagrps TEXT
);

CREATE TABLE fpdinratpf (inrdiscde TEXT, inrgender TEXT, inrratcde REAL, inrcntryo TEXT, inrdisper REAL);

CREATE TABLE fpdovldspf (mdsmdsseq INTEGER, mdsstscde TEXT, mdsrtedte TEXT, mdsguadis REAL, mdsincrop REAL);
CREATE INDEX fpdovldspf_seq ON fpdovldspf (mdsmdsseq, mdsrtedte);

CREATE TABLE fpdbandspf (
  BANDTYPE TEXT, BANDID TEXT, BANDLOW REAL, BANDHIGH REAL, BANDVALUE REAL, BANDENGDSC TEXT
);

CREATE TABLE fpdincdspf (idsseqnce INTEGER, idsrtedte TEXT, idsagenxb INTEGER, idsincidx REAL, idsdiscnt REAL);
CREATE INDEX fpdincdspf_seq ON fpdincdspf (idsseqnce, idsrtedte);

CREATE TABLE fsfawcrtpf (awcrtedte TEXT, awccomtrm INTEGER, awcbnftyp TEXT, awcawrate REAL, awcactual REAL);
CREATE INDEX fsfawcrtpf_rtedte ON fsfawcrtpf (awcrtedte, awccomtrm);

CREATE TABLE fpdinvchpf (
  invchsseq INTEGER, invrtedte TEXT, invvoctax TEXT, invprmfrq INTEGER, invfprtrm INTEGER,
  invprmsiz REAL, invfndsiz REAL, invamfbex REAL, invamfafx REAL, invpchadm REAL,
  invpchcom REAL, invfchadm REAL, invfchcom REAL
);
CREATE INDEX fpdinvchpf_seq ON fpdinvchpf (invchsseq, invrtedte);

CREATE TABLE fpdpmtrupf (
  pmrseqnce INTEGER, pmrrtedte TEXT, pmrminprm REAL, pmrminspr REAL,
  pmrsngprm TEXT, pmrqtrprm TEXT, pmrmthprm TEXT, pmrannprm TEXT, pmrhlfprm TEXT
);
CREATE INDEX fpdpmtrupf_seq ON fpdpmtrupf (pmrseqnce, pmrrtedte);

CREATE TABLE fpddescpf (pddseqnum INTEGER, pddrtedte TEXT, pdddscind TEXT, pddprdsce TEXT, pddprdsca TEXT);
CREATE INDEX fpddescpf_seq ON fpddescpf (pddseqnum, pddrtedte);

CREATE TABLE fpdgenderpf (gengencde TEXT, gentxteng TEXT, gentxtafr TEXT);
CREATE TABLE fpdtitlepf (ttlseqnce INTEGER, ttltxteng TEXT, ttltxtafr TEXT, ttltxtabe TEXT, ttltxtaba TEXT);
CREATE TABLE fpdeducpf (eduseqnce INTEGER, edutxteng TEXT, edutxtafr TEXT);
CREATE TABLE fpdmarstspf (marseqnce INTEGER, martxteng TEXT, martxtafr TEXT);
CREATE TABLE fpdproduct (code INTEGER, descre TEXT, descra TEXT);
CREATE TABLE fpdproducttype (code INTEGER, product INTEGER, descre TEXT, descra TEXT);
CREATE TABLE fpdgrpindpf (INDCDE TEXT, INDDESCE TEXT, inddesca TEXT);

CREATE TABLE fpdwtgrupf (wtgseqnce INTEGER, wtgrtedte TEXT, wtgwtgprd TEXT);
CREATE INDEX fpdwtgrupf_seq ON fpdwtgrupf (wtgseqnce, wtgrtedte);
CREATE TABLE fpdawtrupf (bpaoccseq INTEGER, bpatabcde TEXT, bpartedte TEXT, bpawaitsq INTEGER);
CREATE TABLE fpdpaypdpf (bpybptseq INTEGER, bpybptper INTEGER, bpyppddes TEXT);

-- Links --------------------------------------------------------------------------

CREATE TABLE fpdprtorpf (prrseqnce INTEGER, prrtabcde TEXT, prrcompin TEXT);
CREATE INDEX fpdprtorpf_seq ON fpdprtorpf (prrseqnce);
CREATE TABLE fpdritorpf (rtrseqnce INTEGER, rtrtabcde TEXT, rtrcompin TEXT, rtrrtedte TEXT);
CREATE INDEX fpdritorpf_seq ON fpdritorpf (rtrseqnce, rtrrtedte);
CREATE TABLE fpdprtoppf (pprseqnce INTEGER, pprtabcde TEXT, pprcompin TEXT, pprrtedte TEXT);
CREATE INDEX fpdprtoppf_seq ON fpdprtoppf (pprseqnce, pprrtedte);

-- Expense loadings (percentages) --------------------------------------------------

CREATE TABLE fpdmargipf (
  marseqnce INTEGER, marrtedte TEXT, margender TEXT, marsmkind TEXT,
  marclftra REAL, marclftrb REAL, marclftrc REAL, marclftrd REAL, marclftre REAL
);
CREATE INDEX fpdmargipf_seq ON fpdmargipf (marseqnce, marrtedte);

CREATE TABLE fpdxqexppf (
  qexseqnce INTEGER, qexrtedte TEXT, qexexptyp TEXT,
  qexclftra REAL, qexclftrb REAL, qexclftrc REAL, qexclftrd REAL, qexclftre REAL
);
CREATE INDEX fpdxqexppf_seq ON fpdxqexppf (qexseqnce, qexrtedte);

-- Decrement rates -----------------------------------------------------------------

CREATE TABLE fpdbasdtpf (
  basseqnce INTEGER, basrtedte TEXT, basagenxb INTEGER, basgender TEXT, bassmkind TEXT,
  basincidx REAL, basdecrte REAL
);
CREATE INDEX fpdbasdtpf_seq ON fpdbasdtpf (basseqnce, basrtedte, basagenxb);
-- Covers a life's vector: the rows of one gender and smoker status lie together.
CREATE INDEX fpdbasdtpf_life ON fpdbasdtpf (basseqnce, basrtedte, basgender, bassmkind, basagenxb, basincidx,
                                            basdecrte);

CREATE TABLE fpdaidstpf (
  aidseqnce INTEGER, aidrtedte TEXT, aidagenxb INTEGER, aidgender TEXT, aidclyear INTEGER,
  aidincidx REAL, aiddecrte REAL
);
CREATE INDEX fpdaidstpf_seq ON fpdaidstpf (aidseqnce, aidrtedte, aidagenxb);
CREATE INDEX fpdaidstpf_life ON fpdaidstpf (aidseqnce, aidrtedte, aidgender, aidagenxb, aidclyear, aidincidx,
                                            aiddecrte);

CREATE TABLE fpdphibopf (
  pboseqnce INTEGER, pbortedte TEXT, pboagenxb INTEGER, pboescrte REAL, pboretage INTEGER,
  pbowaitpr INTEGER, pbogrwtyp TEXT, pbodecrte REAL
);
CREATE INDEX fpdphibopf_seq ON fpdphibopf (pboseqnce, pbortedte, pboagenxb);

CREATE TABLE fpdfuprtpf (
  fupfupseq INTEGER, fuprtedte TEXT, fupagenxb INTEGER, fupescrte REAL, fupgender TEXT,
  fupgrwtyp TEXT, fupsmksts TEXT, fupincidx REAL, fupdecrte REAL
);
CREATE INDEX fpdfuprtpf_seq ON fpdfuprtpf (fupfupseq, fuprtedte, fupagenxb);

CREATE TABLE fpdtirrtpf (
  tirtirseq INTEGER, tirrtedte TEXT, tiragenxb INTEGER, tirescrte REAL, tirpaytrm INTEGER,
  tirretage INTEGER, tirwaitpr INTEGER, tirgrwtyp TEXT, tirdecrte REAL
);
CREATE INDEX fpdtirrtpf_seq ON fpdtirrtpf (tirtirseq, tirrtedte, tiragenxb);

-- Investment ----------------------------------------------------------------------

CREATE TABLE fpdinvpfpf (
  ivpinvseq INTEGER, ivprtedte TEXT, ivppfcode TEXT, ivpguachr REAL, ivpfndmng TEXT,
  ivpguarte REAL, ivppmgfee REAL, ivplifseq INTEGER, ivpriyadj REAL
);
CREATE INDEX fpdinvpfpf_seq ON fpdinvpfpf (ivpinvseq, ivprtedte);
-- Gross investment rates of a product for the illustrations (percentages), by growth
-- indicator, maximum and upfront commission band (per cent), LOA rate (per cent),
-- premium band and the shortest term it holds for (up to the next tabled term).
CREATE TABLE fpdgrsrtpf (
  grstabcde TEXT, grsfunopt TEXT, grspkgcde INTEGER, grscntryo TEXT, grsrtedte TEXT,
  grsindctr TEXT, grscomper REAL, grsupfper REAL, grsloarte REAL, grsprmsiz REAL,
  grsterm INTEGER, grsrate REAL
);
CREATE INDEX fpdgrsrtpf_key ON fpdgrsrtpf (grstabcde, grsfunopt, grspkgcde, grscntryo, grsrtedte);
CREATE TABLE fpdlifswpf (lirlirseq INTEGER, lirlirtrm INTEGER, lirporcde TEXT);

-- Factor vectors -------------------------------------------------------------------

CREATE TABLE fpdacctrpf (
  accseqnce INTEGER, accrtedte TEXT, accagenxb INTEGER, accdectyp TEXT, acccarprd TEXT, accfactor REAL
);
CREATE INDEX fpdacctrpf_seq ON fpdacctrpf (accseqnce, accrtedte, accagenxb);
CREATE TABLE fpdbasdspf (bdfseqnce INTEGER, bdfrtedte TEXT, bdfagenxb INTEGER, bdfduratn INTEGER, bdfdiscnt REAL);
CREATE INDEX fpdbasdspf_seq ON fpdbasdspf (bdfseqnce, bdfrtedte, bdfagenxb);
CREATE TABLE fpdmardepf (mrtrtedte TEXT, mrtagenxb INTEGER, mrtmarsts INTEGER, mrtgender TEXT, mrtdecfct REAL);
CREATE INDEX fpdmardepf_rtedte ON fpdmardepf (mrtrtedte, mrtagenxb);
CREATE TABLE fpdaiddspf (adfrtedte TEXT, adfduratn INTEGER, adfdiscnt REAL);

-- Product-row factors and commission ------------------------------------------------

CREATE TABLE fpdpfunfpf (pfuseqnce INTEGER, pfurtedte TEXT, pfufactr1 REAL, pfufactr2 REAL);
CREATE INDEX fpdpfunfpf_seq ON fpdpfunfpf (pfuseqnce, pfurtedte);
CREATE TABLE fpdloarupf (
  loaseqnce INTEGER, loartedte TEXT, loacmpfrt REAL, loacpirte REAL, loarnddol REAL,
  loaloarlo REAL, loaloarhi REAL
);
CREATE INDEX fpdloarupf_seq ON fpdloarupf (loaseqnce, loartedte);
CREATE TABLE fpdlodfcpf (lofseqnce INTEGER, loflodfac REAL);
CREATE TABLE fpdcomfcpf (cmfrtedte TEXT, cnfouttrm INTEGER, cmfcomfac REAL);

-- Discounts and adjustments ---------------------------------------------------------

CREATE TABLE fpdtmdispf (
  tdsadissq INTEGER, tdsdistyp TEXT, tdsgender TEXT, tdsagenxb INTEGER, tdsageidx REAL,
  tdsrtedte TEXT, tdsdisrte REAL
);
CREATE INDEX fpdtmdispf_seq ON fpdtmdispf (tdsadissq, tdsrtedte);
CREATE TABLE fpdmardipf (msdseqnce INTEGER, msdagenxb INTEGER, msdmarsts INTEGER, msdrtedte TEXT, msddecfct REAL);
CREATE INDEX fpdmardipf_seq ON fpdmardipf (msdseqnce, msdrtedte);
CREATE TABLE fpdocdispf (odlseqnce INTEGER, odlrtedte TEXT, odlocccls TEXT, odldectyp TEXT, odlbasrte REAL);
CREATE INDEX fpdocdispf_seq ON fpdocdispf (odlseqnce, odlrtedte);
CREATE TABLE fpdfibirpf (fibrtedte TEXT, fibelorte REAL, fibehirte REAL, fibonerte REAL, fibelrate REAL);
CREATE TABLE fpdfcoprpf (fcpseqnce INTEGER, fcprtedte TEXT, fcpagenxb INTEGER, fcpfprtrm INTEGER, fcpadjper REAL);
CREATE INDEX fpdfcoprpf_seq ON fpdfcoprpf (fcpseqnce, fcprtedte);
CREATE TABLE fpdgenadpf (gnaseqnce INTEGER, gnartedte TEXT, gnaagenxb INTEGER, gnagender TEXT, gnaadjpct REAL);
CREATE INDEX fpdgenadpf_seq ON fpdgenadpf (gnaseqnce, gnartedte);
CREATE TABLE fpdqxadjpf (qxaseqnce INTEGER, qxartedte TEXT, qxasmkadj REAL, qxamaladj REAL);
CREATE INDEX fpdqxadjpf_seq ON fpdqxadjpf (qxaseqnce, qxartedte);
CREATE TABLE fpdsmkadpf (smkseqnce INTEGER, smkrtedte TEXT, smkagenxb INTEGER, smksmkind TEXT, smkadjpct REAL);
CREATE INDEX fpdsmkadpf_seq ON fpdsmkadpf (smkseqnce, smkrtedte);

-- Interest, income and tax -----------------------------------------------------------

CREATE TABLE fpdincadpf (
  inceducat INTEGER, incfactra REAL, incfactrb REAL, incfactrc REAL, incfactrd REAL,
  incfactre REAL, incfactrf REAL, incmaxinc REAL
);
CREATE TABLE fpdlardrpf (
  rdrseqnce INTEGER, rdrupagel INTEGER, rdrguarop TEXT, rdrintrte REAL, rdrfunrte REAL,
  rdrguarte REAL, rdrdisrte REAL, rdragrrte REAL, rdrpgrrte REAL
);
CREATE INDEX fpdlardrpf_seq ON fpdlardrpf (rdrseqnce);
CREATE TABLE fpdguainpf (guaseqnce INTEGER, guartedte TEXT, guachsind TEXT, guaintrte REAL);
CREATE INDEX fpdguainpf_seq ON fpdguainpf (guaseqnce, guartedte);
CREATE TABLE fpdtaxrfpf (taxrtedte TEXT, taxtaxsts TEXT, taxtaxfac REAL);

-- Fees -----------------------------------------------------------------------------

CREATE TABLE fpdfixbfpf (fblseqnce INTEGER, fblrtedte TEXT, fblunwopt TEXT, fblfeeval REAL);
CREATE INDEX fpdfixbfpf_seq ON fpdfixbfpf (fblseqnce, fblrtedte);
CREATE TABLE fpdvarbfpf (vblseqnce INTEGER, vblrtedte TEXT, vblfactor REAL);
CREATE INDEX fpdvarbfpf_seq ON fpdvarbfpf (vblseqnce, vblrtedte);
CREATE TABLE fpdadmbnpf (admseqnce INTEGER, admrtedte TEXT, admunwopt TEXT, admfeetyp TEXT, admfeeamt REAL);
CREATE INDEX fpdadmbnpf_seq ON fpdadmbnpf (admseqnce, admrtedte);
CREATE TABLE fpdocvrupf (rocseqnce INTEGER, rocrtedte TEXT, rocpenrte REAL, rocminpen REAL);
CREATE INDEX fpdocvrupf_seq ON fpdocvrupf (rocseqnce, rocrtedte);
CREATE TABLE fsffeetdpf (sdffeecde TEXT, sdffeeper REAL, sdffeedsc TEXT, sdffeedsa TEXT);

-- Limits, special groups, special offers ------------------------------------------------

CREATE TABLE fpdmaxdspf (madseqnce INTEGER, madagenxb INTEGER, madgender TEXT, madrtedte TEXT, madmaxdis REAL);
CREATE INDEX fpdmaxdspf_seq ON fpdmaxdspf (madseqnce, madrtedte);
CREATE TABLE SPECIALGROUPLOADINGS (
  BrokerageCode TEXT, BrokerhouseCode TEXT, TableCode TEXT, ProfitMargin REAL, UnderwritingPerc REAL
);
CREATE TABLE benefitmargins (
  gender TEXT, Smokerstatus TEXT, age_lower INTEGER, age_upper INTEGER,
  monthly_premium_lower REAL, monthly_premium_higher REAL, PROFIT_MARGIN REAL, UNDERWRITING_MARGIN REAL
);
-- Offer windows are "yyyymmdd" text.
CREATE TABLE fpdspoffpf (
  SPOCODE TEXT, SPOTYPE TEXT, SPOANNDIS TEXT, SPOPKGCDE INTEGER, SPOCNTRYO TEXT,
  SPOSTRDTE TEXT, SPOENDDTE TEXT, SPOBMIMIN REAL, SPOBMIMAX REAL, SPOMINPRM REAL
);
CREATE TABLE fpdplfitpf (
  PLFCNTRYO TEXT, PLFRNGCDE TEXT, PLFPLSTAT TEXT, PLFFITLVL INTEGER, PLFACTDAY TEXT, PLFLVLSEQ INTEGER
);
CREATE TABLE fcodepf (
  CODCDETYP TEXT, CODCODE TEXT, CODCDEID1 TEXT, CODCDEID2 TEXT, CODCDEID3 TEXT,
  CODCDEDSC TEXT, CODALTDS1 TEXT
);
-- Income-cover windows are yyyymmdd numbers.
CREATE TABLE ftxphmxcpf (
  txpcntryo TEXT, txptabcde TEXT, txpgrsinc REAL, txpstrdte INTEGER, txpenddte INTEGER,
  TXPMAXCVP REAL, TXPTAXRTE REAL
);
CREATE TABLE fpdsuvppf (
  suvseqnce INTEGER, suvcterm INTEGER, suvminpup REAL, suvminsuv REAL, suvminsvi REAL,
  suvsuva REAL, suvsuvb REAL, suvsuvc REAL, suvsuvd REAL, suvsuve REAL, suvsuvf REAL, suvsuvg REAL,
  suvsuvm REAL, suvsuvn REAL, suvsuvp REAL, suvsuvq REAL, suvsuvx REAL
);

-- Medical and application requirements, table values ------------------------------------

CREATE TABLE frtbkreqpf (
  rbr2seqnr INTEGER, rbr2cntryo TEXT, rbr2rngcde TEXT, rbr2gender TEXT, rbr2anb INTEGER,
  rbr2issmok TEXT, rbr2isint TEXT, rbr2isopt TEXT, rbr2catgry TEXT, rbr2sumrsk REAL, rbr2ovalis TEXT
);
CREATE TABLE fratbookpf (rbsseqnr INTEGER, rbsrbkey TEXT, rbsdsceng TEXT, rbsdscafr TEXT);
CREATE TABLE fappreqspf (aprqsource TEXT, aprqtabcde TEXT, aprqisint TEXT, aprqsectno TEXT);
CREATE TABLE frtebkrqpf (rbrrequire TEXT, rbrdsceng TEXT, rbrdscafr TEXT);
CREATE TABLE ftaxsreqpf (tsdrinttyp TEXT, tsdrtaxsts TEXT, tsdrreqkey TEXT);

CREATE TABLE fpdfubprpf (fubfubseq INTEGER, fubrtedte TEXT, fubgender TEXT, fubagenxb INTEGER, fubcrrrte REAL);
CREATE INDEX fpdfubprpf_seq ON fpdfubprpf (fubfubseq, fubrtedte, fubagenxb);
CREATE TABLE fpdroppdpf (ropropseq INTEGER, roprtedte TEXT, ropagenxb INTEGER, roptabcde TEXT, ropprcrte REAL);
CREATE INDEX fpdroppdpf_seq ON fpdroppdpf (ropropseq, roprtedte, ropagenxb);

-- Package tree of the package page: a slash-separated path (segments may stand in double
-- quotes), the product and the insurable-interest subcode (a whole number as text).
CREATE TABLE doc_tree (full_path TEXT NOT NULL, product_code TEXT, plan_code TEXT);
