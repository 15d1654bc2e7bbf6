CREATE PROCEDURE Annulation_Vente(Vente_ID int)
BEGIN
  -- A call that failed half-way may have left its working table on this connection.
  DROP TEMPORARY TABLE IF EXISTS VenteArticle;
  CREATE TEMPORARY TABLE VenteArticle (
    i int auto_increment,
    Article_ID int,
    Quantite int,
    Article_Parent_ID int,
    Packet_Quantite_Unitaire int,
    PRIMARY KEY (i)
  );
  INSERT INTO VenteArticle (Article_ID, Quantite, Article_Parent_ID, Packet_Quantite_Unitaire)
    SELECT Article_ID, Quantite, Article_Parent_ID, Packet_Quantite_Unitaire
    FROM VenteArticle_Table WHERE VenteArticle_Table.Vente_ID = Vente_ID;
  SET @i = 1;
  SELECT COUNT(*) INTO @RecordCount FROM VenteArticle;
  IF @RecordCount > 0 THEN
    WHILE @i <= @RecordCount DO
      SET @Quantite = NULL, @Article_ID = NULL, @Article_Parent_ID = NULL, @Packet_Quantite_Unitaire = NULL;
      SELECT Quantite, Article_ID, Article_Parent_ID, Packet_Quantite_Unitaire
        INTO @Quantite, @Article_ID, @Article_Parent_ID, @Packet_Quantite_Unitaire
        FROM VenteArticle WHERE i = @i;
      IF @Article_Parent_ID <> 0 THEN
        SET @Quantite = @Quantite * @Packet_Quantite_Unitaire;
        SET @Article_ID = @Article_Parent_ID;
      END IF;
      SET @Quantite_Ancienne = NULL;
      SELECT Quantite INTO @Quantite_Ancienne FROM Article_Table WHERE Article_ID = @Article_ID;
      -- One relative statement: two workstations moving the same article lose nothing.
      IF @Quantite IS NOT NULL THEN
        UPDATE Article_Table SET Quantite = IFNULL(Quantite, 0) + @Quantite WHERE Article_ID = @Article_ID;
      END IF;
      SET @i = @i + 1;
    END WHILE;
  END IF;
  DELETE FROM VenteArticle_Table WHERE VenteArticle_Table.Vente_ID = Vente_ID;
  DROP TEMPORARY TABLE VenteArticle;
END
