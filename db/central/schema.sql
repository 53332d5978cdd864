-- Central database: the tables every installation reads and Velbrook writes.
-- No program creates, alters or drops these tables; scripts/ apply this file
-- to an empty database. Text compares exactly (utf8mb4_bin), as in the local
-- database, so 'abc' and 'ABC' are different keys. Money and ratios are
-- DECIMAL(18,4); the CPF is the 11 digits without punctuation.

SET NAMES utf8mb4;

-- ------------------------------------------------------ users and defaults

CREATE TABLE usuario (
  cpf_usuario     VARCHAR(11) NOT NULL,
  nom_usuario     VARCHAR(40),
  des_e_mail      VARCHAR(50),
  nro_ddd         VARCHAR(2),
  nro_telefone    VARCHAR(10),
  cod_senha       INT,           -- null or 0: the next sign-in asks for a password
  dat_ult_cotacao DATE,
  idt_status      CHAR(1) NOT NULL DEFAULT 'A',  -- 'R': removed, counts as no user
  PRIMARY KEY (cpf_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- The programs use only the administrator's row with cod_mercado 0.
CREATE TABLE parametro_usuario (
  cpf_usuario          VARCHAR(11) NOT NULL,
  cod_mercado          SMALLINT NOT NULL,
  idc_lembrar_senha    CHAR(1),
  nro_dias_indices     INT,
  nro_dias_cotacoes    INT,
  nro_acoes_novas      INT,
  idc_acao_lista_negra CHAR(1),
  idc_acao_estavel     CHAR(1),
  idc_filtro_acoes     CHAR(1),
  idc_a_vista          CHAR(1),  -- market flags: the market's index when chosen, else null
  idc_futuro           CHAR(1),
  idc_leilao           CHAR(1),
  idc_fracionario      CHAR(1),
  idc_de_opcoes        CHAR(1),
  idc_a_termo          CHAR(1),
  vlr_zoom_graficos    SMALLINT,
  vlr_negrito_var      DECIMAL(18,4),
  vlr_negrito_var_n    DECIMAL(18,4),
  vlr_negrito_il       DECIMAL(18,4),
  per_verde_ifr        INT,
  per_vermelho_ifr     INT,
  vlr_negrito_pv       DECIMAL(18,4),
  per_negrito_nn_np    INT,
  per_negrito_sv       INT,
  vlr_negrito_dfm      DECIMAL(18,4),
  PRIMARY KEY (cpf_usuario, cod_mercado)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE param_relatorio (
  cpf_usuario       VARCHAR(11) NOT NULL,
  r01_nro_cotacoes  INT,
  r01_indicador     INT,
  r01_acoes         INT,
  r02_nro_cotacoes  INT,
  r02_indicador     INT,
  r02_setores       INT,
  r03_nro_cotacoes  INT,
  r04_nro_cotacoes  INT,
  r05_nro_cotacoes  INT,
  r05_valores       INT,
  r05_nro_min_vezes INT,
  PRIMARY KEY (cpf_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- ------------------------------------------------------- published lists

CREATE TABLE criterio_destaque (
  idf_criterio      INT NOT NULL AUTO_INCREMENT,
  des_criterio      VARCHAR(30),
  cpf_usuario       VARCHAR(11) NOT NULL,
  idf_indicador     INT,
  idt_tipo          CHAR(1),        -- 'F' filter, 'C' classification
  cod_operador      VARCHAR(2),     -- null for 'C'
  vlr_criterio      DECIMAL(18,4),  -- null for 'C'
  nro_dias_cotacoes INT,
  nro_itens         INT,
  idc_decrescente   CHAR(1),
  des_observacao    VARCHAR(150),
  PRIMARY KEY (idf_criterio),
  KEY criterio_destaque_cpf (cpf_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE link_acao (
  idf_link_acao INT NOT NULL AUTO_INCREMENT,
  des_link_acao VARCHAR(30) NOT NULL,
  cpf_usuario   VARCHAR(11) NOT NULL,
  idt_tipo      CHAR(1) NOT NULL,     -- 'G' chart page, 'I' information page
  link_acao     VARCHAR(140),         -- "COD_ACAO" in it stands for the stock
  PRIMARY KEY (idf_link_acao),
  UNIQUE KEY link_acao_nome (cpf_usuario, des_link_acao, idt_tipo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE param_link_acao (
  des_link_acao VARCHAR(30) NOT NULL,
  idt_tipo      CHAR(1) NOT NULL,
  cod_acao      VARCHAR(12) NOT NULL,
  param_acao    VARCHAR(60),
  PRIMARY KEY (des_link_acao, idt_tipo, cod_acao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE acao_lista_negra (
  cod_acao    VARCHAR(12) NOT NULL,
  cpf_usuario VARCHAR(11) NOT NULL,
  dat_revisao DATETIME,               -- first day of the review month
  PRIMARY KEY (cpf_usuario, cod_acao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE carteira_recomendada (
  idf_cart_recom  INT NOT NULL AUTO_INCREMENT,
  des_cart_recom  VARCHAR(30) NOT NULL,  -- institution
  nom_cart_recom  VARCHAR(30) NOT NULL,  -- portfolio title
  cpf_usuario     VARCHAR(11) NOT NULL,
  cod_mercado     SMALLINT NOT NULL,
  link_cart_recom VARCHAR(140),
  PRIMARY KEY (idf_cart_recom),
  UNIQUE KEY carteira_recomendada_nome (cpf_usuario, cod_mercado, des_cart_recom, nom_cart_recom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE acao_cart_recom (
  idf_cart_recom INT NOT NULL,
  cpf_usuario    VARCHAR(11) NOT NULL,
  cod_mercado    SMALLINT NOT NULL,
  dat_cart_recom DATETIME NOT NULL,   -- first day of the month
  cod_acao       VARCHAR(12) NOT NULL,
  per_peso       SMALLINT,
  PRIMARY KEY (idf_cart_recom, cpf_usuario, cod_mercado, dat_cart_recom, cod_acao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE feriado (
  dat_feriado DATE NOT NULL,
  des_feriado VARCHAR(30),
  idc_fixo    CHAR(1),                -- 'N' for a holiday that moves from year to year
  idc_ativo   CHAR(1),                -- only 'S' counts as a non-business day
  PRIMARY KEY (dat_feriado)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- ------------------------------------------------------- published changes

CREATE TABLE alteracao_setor (
  idf_alt_setor  INT NOT NULL AUTO_INCREMENT,  -- order of application
  des_setor_de   VARCHAR(30),
  des_setor_para VARCHAR(30),
  dat_inclusao   DATE,
  PRIMARY KEY (idf_alt_setor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE acao_setor (
  cod_acao     VARCHAR(12) NOT NULL,
  des_setor    VARCHAR(30),
  dat_inclusao DATE,
  PRIMARY KEY (cod_acao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE troca_setor (
  idf_tro_setor  INT NOT NULL AUTO_INCREMENT,  -- order of application
  cod_acao       VARCHAR(12),                  -- its first four characters select the stocks
  des_setor_de   VARCHAR(30),
  des_setor_para VARCHAR(30),
  dat_inclusao   DATE,
  PRIMARY KEY (idf_tro_setor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE corrige_cotacao (
  cod_acao      VARCHAR(12) NOT NULL,
  cod_operacao  CHAR(1) NOT NULL,     -- 'D' split, 'A' reverse split
  dat_inicio    DATETIME NOT NULL,
  vlr_proporcao DECIMAL(18,4) NOT NULL,
  idt_tipo      CHAR(1),
  PRIMARY KEY (cod_acao, cod_operacao, dat_inicio, vlr_proporcao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE alteracao_acao (
  cod_acao_de   VARCHAR(12) NOT NULL,
  cod_acao_para VARCHAR(12) NOT NULL,
  dat_inclusao  DATE NOT NULL,
  PRIMARY KEY (cod_acao_de, cod_acao_para, dat_inclusao)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- Change scripts for the local database, run by the launcher in key order.
CREATE TABLE alteracao_banco (
  dat_alteracao DATE NOT NULL,
  nro_ordem     SMALLINT NOT NULL,
  des_sql       TEXT,
  PRIMARY KEY (dat_alteracao, nro_ordem)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- ---------------------------------------------------------------- logs

CREATE TABLE acesso_item_menu (
  cpf_usuario    VARCHAR(11),
  cod_mercado    SMALLINT,
  idf_item_menu  INT,
  dat_hor_acesso DATETIME,
  KEY acesso_item_menu_cpf (cpf_usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

CREATE TABLE item_menu (
  idf_item_menu INT NOT NULL,
  des_item_menu VARCHAR(50),
  PRIMARY KEY (idf_item_menu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- Writing a log row must never fail: no key that a second error in the same
-- second could collide with, every column nullable, a TEXT message and room
-- to spare in the other texts.
CREATE TABLE log_erro_sistema (
  cpf_usuario  VARCHAR(11),           -- empty before sign-in
  dat_hor_erro DATETIME,
  des_erro     VARCHAR(100),          -- the failing routine's tag
  msg_erro     TEXT,
  des_versao   VARCHAR(30),           -- version digits without dots
  dat_versao   DATE,
  KEY log_erro_sistema_cpf_data (cpf_usuario, dat_hor_erro)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- ------------------------------------------------- files and server settings

-- Daily quote archives, named COTAHIST_Dddmmaaaa.ZIP.
CREATE TABLE importacao (
  nom_arquivo VARCHAR(60) NOT NULL,
  img_arquivo LONGBLOB,
  dat_arquivo DATE,
  PRIMARY KEY (nom_arquivo),
  KEY importacao_data (dat_arquivo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- Program files and their signatures ("<file>.sig").
CREATE TABLE aplicativo (
  nom_aplicativo    VARCHAR(60) NOT NULL,
  dat_hor_ult_alter DATETIME,
  img_aplicativo    LONGBLOB,
  PRIMARY KEY (nom_aplicativo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- One row: the local database engine version the administrator's installation runs.
CREATE TABLE versao_banco (
  nro_versao_atual VARCHAR(30)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;

-- One row of server parameters.
CREATE TABLE parametro_sistema (
  link_cotacoes   VARCHAR(140),       -- prefix of every quote-file address
  link_clas_setor VARCHAR(140),
  vlr_page_size   VARCHAR(140)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin;
