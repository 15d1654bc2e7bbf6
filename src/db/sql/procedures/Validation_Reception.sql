CREATE PROCEDURE Validation_Reception(Reception_id int)
BEGIN
  -- A call that failed half-way may have left its working table on this connection.
  DROP TEMPORARY TABLE IF EXISTS ReceptionArticle;
  CREATE TEMPORARY TABLE ReceptionArticle (
    i int auto_increment,
    Article_ID int,
    Quantite double,
    Prix_Vente Real,
    Prix_Achat Real,
    Article_Parent_ID int,
    Packet_Quantite_Unitaire int,
    PRIMARY KEY (i)
  );
  INSERT INTO ReceptionArticle (Article_ID, Quantite, Prix_Vente, Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire)
    SELECT Article_ID, Quantite, Prix_Vente, Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire
    FROM ReceptionArticle_Table WHERE ReceptionArticle_Table.Reception_ID = Reception_id;
  -- Every article the reception touches (its packets' parents too) is locked first, in the
  -- order of the ids, as the other stock procedures do: two tills cannot deadlock.
  BEGIN
    DECLARE Fin int DEFAULT 0;
    DECLARE Id_Verrou int;
    DECLARE Verrous CURSOR FOR
      SELECT Article_ID FROM ReceptionArticle_Table
        WHERE ReceptionArticle_Table.Reception_ID = Reception_id
      UNION
      SELECT Article_Parent_ID FROM ReceptionArticle_Table
        WHERE ReceptionArticle_Table.Reception_ID = Reception_id AND Article_Parent_ID <> 0
      ORDER BY 1;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET Fin = 1;
    OPEN Verrous;
    Verrouillage: LOOP
      FETCH Verrous INTO Id_Verrou;
      IF Fin = 1 THEN
        LEAVE Verrouillage;
      END IF;
      SELECT COUNT(*) INTO @Verrou FROM Article_Table WHERE Article_ID = Id_Verrou FOR UPDATE;
    END LOOP;
    CLOSE Verrous;
  END;
  SET @i = 1;
  SELECT COUNT(*) INTO @RecordCount FROM ReceptionArticle;
  IF @RecordCount > 0 THEN
    WHILE @i <= @RecordCount DO
      SET @Quantite = NULL, @Article_ID = NULL, @Article_Parent_ID = NULL, @Packet_Quantite_Unitaire = NULL,
          @Prix_Vente = NULL, @Prix_Achat = NULL;
      SELECT Quantite, Article_ID, Article_Parent_ID, Packet_Quantite_Unitaire, Prix_Vente, Prix_Achat
        INTO @Quantite, @Article_ID, @Article_Parent_ID, @Packet_Quantite_Unitaire, @Prix_Vente, @Prix_Achat
        FROM ReceptionArticle WHERE i = @i;
      SET @Quantite_Ancienne = NULL;
      IF @Article_Parent_ID <> 0 THEN
        SELECT Quantite INTO @Quantite_Ancienne FROM Article_Table WHERE Article_ID = @Article_Parent_ID;
        UPDATE Article_Table SET Quantite = IFNULL(Quantite, 0) + IFNULL(@Quantite * @Packet_Quantite_Unitaire, 0)
          WHERE Article_ID = @Article_Parent_ID;
        -- A packet of no units has no unit price to give its parent.
        IF @Packet_Quantite_Unitaire <> 0 THEN
          UPDATE Article_Table SET Prix_Achat = @Prix_Achat / @Packet_Quantite_Unitaire
            WHERE Article_ID = @Article_Parent_ID;
        END IF;
        UPDATE Article_Table SET Prix_Achat = @Prix_Achat, Prix_Vente = @Prix_Vente WHERE Article_ID = @Article_ID;
      ELSE
        SELECT Quantite INTO @Quantite_Ancienne FROM Article_Table WHERE Article_ID = @Article_ID;
        UPDATE Article_Table SET Quantite = IFNULL(Quantite, 0) + IFNULL(@Quantite, 0),
            Prix_Vente = @Prix_Vente, Prix_Achat = @Prix_Achat
          WHERE Article_ID = @Article_ID;
      END IF;
      SET @i = @i + 1;
    END WHILE;
  END IF;
  UPDATE Reception_Table SET Total = (SELECT SUM(Quantite * Prix_Achat) FROM ReceptionArticle_Table
      WHERE ReceptionArticle_Table.Reception_ID = Reception_id)
    WHERE Reception_Table.Reception_ID = Reception_id;
  DROP TEMPORARY TABLE ReceptionArticle;
END
