-- SAMPLE DATA, written for this project: not the insurer's product model.
-- The work tables the benefit detail page copies once, structure only: its option lists
-- are refilled from the product rules for each benefit, so none ship with rows.
CREATE TABLE TBLFPDGENCDEPF (GENCDE varchar(10), "DESC" varchar(80));
CREATE TABLE TBLFPDGUAOPTPF (GUACDE varchar(10), GUATXT varchar(80));
CREATE TABLE TBLFPDGOPTPF (GOPCODE varchar(10), GOPTXT varchar(80));
CREATE TABLE TBLTAPERINGAGE (TAVALUE integer, TADESCR varchar(40));
CREATE TABLE TBLProduct (CODE integer, DESCR varchar(100));
