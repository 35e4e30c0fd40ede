/*
 * Composes the Firebird scripts that fill the benchmark tables, and the field map of one purchase
 * item. BlocoComParticipantes leaves its block open for a caller to finish, as
 * DocumentosFornecedores does, while CadastrosCompra returns a whole script with its placeholders
 * still to fill. The pieces are joined with + so that the numbered placeholders survive until
 * arg() replaces them.
 */
#include "bench/support/dados.h"

namespace benchsupport {

// The caller has to close the block with END^ and restore the terminator. Multiplying by 7919
// spreads the numbers: I = 1 gives N = 00007919000199, stored as 00.007.919/0001-99. The row count
// is an integer division, so %2 = 5000 with `por` = 100 gives 50 rows.
QString BlocoComParticipantes(const QString& tabela, int por, const QString& declaracoes)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE N VARCHAR(14);
)sql") + declaracoes + QStringLiteral("BEGIN\n  WHILE (I <= %2 / ") + QString::number(por) + QStringLiteral(R"sql() DO BEGIN
    N = LPAD(MOD(:I * 7919, 100000000), 8, '0') || '000199';
    INSERT INTO )sql") + tabela + QStringLiteral(R"sql( (EMPRESA, CADASTRO, NOME, CNPJ_CPF)
    VALUES (%1, :I, ')sql") + tabela + QStringLiteral(R"sql( ' || MOD(:I * 7919, %2) || ' LTDA',
      SUBSTRING(:N FROM 1 FOR 2) || '.' || SUBSTRING(:N FROM 3 FOR 3) || '.' || SUBSTRING(:N FROM 6 FOR 3) || '/' ||
      SUBSTRING(:N FROM 9 FOR 4) || '-' || SUBSTRING(:N FROM 13 FOR 2));
    I = I + 1;
  END
  I = 1;
)sql");
}

// The columns in `inserir` must follow the order of the SELECT below. A positive `linhas` under
// 100 makes %2 / 100 zero and the MOD fail; with 5000, document 2 goes to supplier 1 + MOD(62, 50)
// = 13.
QString DocumentosFornecedores(const QString& inserir, int empresa, int linhas)
{
    return (BlocoComParticipantes(QStringLiteral("FORNECEDOR"), 100, QStringLiteral("DECLARE F INTEGER;\n")) +
            QStringLiteral(R"sql(  WHILE (I <= %2) DO BEGIN
    F = 1 + MOD(:I * 31, %2 / 100);
)sql") + inserir + QStringLiteral(R"sql(
    SELECT %1, :I, MOD(:I * 7919, %2) + 1, 1 + MOD(:I, 2), :F, CNPJ_CPF, DATEADD(MOD(:I, 1000) DAY TO DATE '2022-01-01'),
      DATEADD(MOD(:I, 1000) + 1 DAY TO DATE '2022-01-01'), MOD(:I * 104729, 100000) / 10.0, 'Lançada'
      FROM FORNECEDOR WHERE EMPRESA = %1 AND CADASTRO = :F;
    I = I + 1;
  END
END^
SET TERM ; ^
)sql"))
        .arg(empresa)
        .arg(linhas);
}

// `tipo` is pasted between quotes as it stands, so it must hold no apostrophe. UPDATE OR INSERT
// accepts a unit UN the company already has, where a plain INSERT would break its key.
QString CadastrosCompra(const QString& colunaTipo, const QString& tipo)
{
    return QStringLiteral(R"sql(
INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (%1, %2, 'FORNECEDOR', '1');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS)
VALUES (%1, '1.102', 'COMPRA', '2', '2', '2');
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (%1, 'UN', 0);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, )sql") + colunaTipo +
           QStringLiteral(R"sql(, INATIVO,
      COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_TOTAL, COMPRA_DATA, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, COMPRA_NOTA,
      COMPRA_SERIE, COMPRA_SEQ, COMPRA_FORNECEDOR, COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO)
    VALUES (%1, 1000 + :I, 'MATERIAL ' || :I, 'UN', '2', 100, ')sql") + tipo +
           QStringLiteral(R"sql(', '1', 7, 4.1234, 28.86, '2024-01-02', 9, 'NF', 900,
      '1', 3, %2, 4.5678, 4.4321);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql");
}

// The unit is the UN that CadastrosCompra registers.
QVariantMap ItemEntradaBench(int produto, const QString& natureza)
{
    return {{"MATERIA_PRIMA", produto}, {"UNIDADE", QStringLiteral("UN")}, {"QUANTIDADE_COMPRA", 3.0},
            {"TOTAL", 30.38},           {"DESCONTO", 0.0},                 {"NATUREZA_OPERACAO", natureza},
            {"VALOR_PIS", 0.0},         {"VALOR_COFINS", 0.0},             {"BASE_PIS", 0.0},
            {"BASE_COFINS", 0.0}};
}

} // namespace benchsupport
