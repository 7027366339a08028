-- Version 24 over the tables of version 23: the catalogue hierarchy.
ALTER TABLE Materialcatalogue ADD COLUMN Catalogue_Nr_Parent LONG;
ALTER TABLE Constructioncatalogue ADD COLUMN Catalogue_Nr_Parent LONG;
