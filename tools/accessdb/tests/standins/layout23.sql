-- The tables of an Access material database of version 23, as its SQLite
-- stand-in holds them.  Column types are Access's own names: LONG keys (not
-- INTEGER, so that rows keep the order they were written in), BIT for Yes/No
-- fields, DOUBLE for quantities, MEMO for long texts.
CREATE TABLE AA_Info (Version_Nr LONG, Stock_Nr LONG);
CREATE TABLE Language_ (Language_Nr LONG PRIMARY KEY, Language TEXT);
CREATE TABLE Datasource (Datasource_Nr LONG PRIMARY KEY, Internet_address TEXT,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ravo_2D BIT);
CREATE TABLE Datasource_Language (Datasource_Nr LONG, Language_Nr LONG, Name TEXT,
  PRIMARY KEY (Datasource_Nr, Language_Nr));
CREATE TABLE Materialcatalogue (Catalogue_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ravo_2D BIT);
CREATE TABLE Materialcatalogue_Language (Catalogue_Nr LONG, Language_Nr LONG, Name TEXT,
  PRIMARY KEY (Catalogue_Nr, Language_Nr));
CREATE TABLE Constructioncatalogue (Catalogue_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ravo_2D BIT);
CREATE TABLE Constructioncatalogue_Language (Catalogue_Nr LONG, Language_Nr LONG, Name TEXT,
  PRIMARY KEY (Catalogue_Nr, Language_Nr));
CREATE TABLE Material (Material_Nr LONG PRIMARY KEY, Datasource_Nr LONG,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ravo_2D BIT, Color LONG,
  Gener_F1 BIT, Gener_Methode_F1 LONG, Gener_F2 BIT, Gener_F3 BIT, Gener_Methode_F23 LONG, Gener_F4 BIT,
  Change_Nr LONG, Ravo_Mat BIT, Prog_M_Ravo BIT, Gener_F6 BIT, Kind LONG, "Date" DATETIME, "Update" DATETIME);
CREATE TABLE Material_Language (Material_Nr LONG, Language_Nr LONG, Name TEXT, Info_Text MEMO,
  PRIMARY KEY (Material_Nr, Language_Nr));
CREATE TABLE Material_Materialcatalogue (Material_Nr LONG, Catalogue_Nr LONG,
  PRIMARY KEY (Material_Nr, Catalogue_Nr));
CREATE TABLE Material_Materialfunction (Material_Nr LONG, Function_Nr LONG, Value_X DOUBLE, Value_Y DOUBLE);
CREATE TABLE Material_Quantity (Material_Nr LONG PRIMARY KEY, Bulk_Density DOUBLE, Porosity DOUBLE,
  Specific_Heat_Capacity_Dry DOUBLE, Thermal_Conductivity_Dry DOUBLE, Vapour_Diffusion_Resistance_Dry DOUBLE,
  Reference_Water_Content DOUBLE, Additional_RH DOUBLE, Additional_water_Content DOUBLE,
  Free_Water_Saturation DOUBLE, Water_Absorption_Coefficient DOUBLE, Thermal_Conductivity_Supplement DOUBLE,
  Typical_Water_Content DOUBLE, Drying_Factor DOUBLE, Thermal_Conductivity_Supplement_T DOUBLE,
  Thermal_Conductivity_DesignValue DOUBLE);
CREATE TABLE Material_Thickness (Material_Nr LONG, Thickness DOUBLE);
CREATE TABLE Construction (Construction_Nr LONG PRIMARY KEY, Datasource_Nr LONG, RT_Value DOUBLE,
  Ver_0 BIT, Ver_1 BIT, Ver_2 BIT, Ravo_2D BIT, Frame_Construction BIT);
CREATE TABLE Construction_Material (Construction_Nr LONG, Material_Nr LONG, Position_ LONG, Thickness DOUBLE,
  PRIMARY KEY (Construction_Nr, Material_Nr, Position_));
CREATE TABLE Construction_Language (Construction_Nr LONG, Language_Nr LONG, Name TEXT, Info_Text MEMO,
  PRIMARY KEY (Construction_Nr, Language_Nr));
CREATE TABLE Construction_Constructioncatalogue (Construction_Nr LONG, Catalogue_Nr LONG,
  PRIMARY KEY (Construction_Nr, Catalogue_Nr));
