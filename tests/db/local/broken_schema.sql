-- For the build-script test: runs after the real schema. The second statement
-- names a type that does not exist, so the build must stop there.
CREATE INDEX IX_TESTE_ANTES ON COTACAO (VLR_FECHAMENTO);
CREATE TABLE T_QUEBRADA (A INTEIRO);
CREATE TABLE T_DEPOIS (A INTEGER);
