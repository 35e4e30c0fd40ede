// The SPED Fiscal file of a month of 50,000 invoices of 5 items (items
// listed), 20,000 purchase entries of 5 items and a physical inventory of
// 10,000 items, against a bare loop that streams the same item, entry item
// and inventory rows from one prepared query each and writes each as a
// pipe-delimited line with the same formatter through the same writer. One run on the embedded engine, and on
// a server when KELMARIS_BENCH_SERVER ("host/port") and
// KELMARIS_BENCH_SERVER_PASSWORD name one that can open the file. Prints the
// times, their ratio (target <= 2) and the peak memory.
#include "bench/support/motores.h"
#include "fiscal_books/arquivo_fiscal.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/sped_fiscal.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kNotas = 50000;
constexpr int kItens = 5;
constexpr int kEmpresa = 1;
constexpr int kEntradas = 20000;
constexpr int kItensInventario = 10000;

QString dados()
{
    return QStringLiteral(R"sql(
INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, IE, ESTADO, CODIGO_CIDADE, PERFIL_EFD, INDICADOR_TIPO_ATIVIDADE_EFD,
  TIPO_ESTABELECIMENTO_INDUSTRIA, CEP, ENDERECO, NUMERO, BAIRRO, NOME_CONTABILISTA, CPF_CONTABILISTA, CRC_CONTABILISTA,
  EMAIL_CONTABILIDADE, INATIVO)
VALUES (%1, 'Indústria de Teste', '11.222.333/0001-81', '123456789', 'SC', 4205407, 'A - Perfil A',
  '0 - Industrial ou Equiparado a Industrial;', '01 - Industrial - Beneficiamento', '88.010-000', 'Rua A', 1, 'Centro',
  'Contador', '111.444.777-35', 'SC-1', 'c@c.com', '1');
UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO, INDICADOR_TIPO_FRETE, INATIVO) VALUES (990001, 'E', 0, '1');
UPDATE OR INSERT INTO INDICADOR_FORMA_PAGAMENTO (CADASTRO, DESCRICAO, INDICADOR_TIPO_PAGAMENTO, INATIVO) VALUES (990001, 'P', 1, '1');
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, FATOR_CONVERSAO) VALUES (%1, 'UN', 'Unidade', 1);
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, FATOR_CONVERSAO) VALUES (%1, 'CX', 'Caixa', 12);
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CREDITO_DEBITO_ICMS, GERA_CREDITO_DEBITO_ST,
  CREDITO_DEBITO_IPI, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS) VALUES (%1, '5101', 'Venda', '2', '2', '2', '2', '2');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CREDITO_DEBITO_ICMS, GERA_CREDITO_DEBITO_ST,
  CREDITO_DEBITO_IPI, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS) VALUES (%1, '6101', 'Venda interestadual', '2', '2', '2', '2', '2');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CREDITO_DEBITO_ICMS, GERA_CREDITO_DEBITO_ST,
  CREDITO_DEBITO_IPI, GERA_CREDITO_DEBITO_PIS, GERA_CREDITO_DEBITO_COFINS) VALUES (%1, '1101', 'Compra', '2', '1', '1', '1', '1');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE K INTEGER;
BEGIN
  WHILE (I <= %4) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CLASSIFICACAO_FISCAL, TIPO_ITEM_PRODUTO, ICMS)
    VALUES (%1, :I, 'PRODUTO ' || :I, 'UN', '7318.15.00', 0, 17);
    IF (I <= 500) THEN
      INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PAIS, CODIGO_CIDADE, ENDERECO, BAIRRO, PARTICIPANTE_SPED_FISCAL)
      VALUES (%1, :I, 'CLIENTE ' || :I, '12.345.678/0001-95', 1058, 4205407, 'RUA B', 'CENTRO', :I);
    IF (I <= 50) THEN
      INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PAIS, CIDADE, ENDERECO, BAIRRO, IE_RG,
        PARTICIPANTE_SPED_FISCAL)
      VALUES (%1, :I, 'FORNECEDOR ' || :I, '22.333.444/0001-' || LPAD(:I, 2, '0'), 1058, 4205407, 'RUA C', 'CENTRO',
        'ISENTO', 1000 + :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, SITUACAO_DOCUMENTO_FISCAL, MODELO_DOCUMENTO_FISCAL,
      NOTA_ENTRADA, CLIENTE, TOTAL, TOTAL_PRODUTO, VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA,
      MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO)
    VALUES (%1, 1, :I, DATEADD(MOD(:I, 31) DAY TO TIMESTAMP '2024-03-01 10:00'), 'Faturada', 0, '01', '1',
      1 + MOD(:I, 500), %3 * 10.5, %3 * 10.5, 0, 0, 0, 0, 990001, 990001);
    K = 1;
    WHILE (K <= %3) DO BEGIN
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, MOVIMENTA_ESTOQUE,
        TRIBUTO, NATUREZA_OPERACAO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, TRIBUTO_IPI, TRIBUTO_PIS, ALIQUOTA_PIS,
        BASE_PIS, VALOR_PIS, TRIBUTO_COFINS, ALIQUOTA_COFINS, BASE_COFINS, VALOR_COFINS)
      VALUES (%1, 1, :I, :K, 1 + MOD(:I * 7 + :K, 500), 'PRODUTO ITEM', IIF(MOD(:K, 5) = 0, 'CX', 'UN'), :K, 10.5, '2',
        IIF(MOD(:K, 2) = 0, '000', '020'), IIF(MOD(:I, 3) = 0, '6101', '5101'), 17, 10.5, 1.79, '50', '01', 1.65,
        10.5, 0.17, '01', 7.6, 10.5, 0.8);
      K = K + 1;
    END
    I = I + 1;
  END
  -- Purchases received in the month, five items each.
  I = 1;
  WHILE (I <= %5) DO BEGIN
    INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, RECEBIMENTO, SERIE, NOTA, STATUS, TIPO_NOTA_FISCAL,
      MODELO_DOCUMENTO_FISCAL, SITUACAO_DOCUMENTO_FISCAL, TOTAL, TOTAL_PRODUTO, VALOR_DESCONTO, VALOR_DESPESA,
      VALOR_FRETE, VALOR_SUBSTITUICAO, BASE_SUBSTITUICAO, MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO, NATUREZA,
      VALOR_NAO_TRIBUTADO)
    VALUES (%1, :I, 1 + MOD(:I, 50), DATEADD(MOD(:I, 28) DAY TO TIMESTAMP '2024-03-01 09:00'),
      DATEADD(MOD(:I, 28) DAY TO TIMESTAMP '2024-03-02 14:00'), '1', :I, 'Lançada', 'Compra', '01', 0, 500, 500, 0, 0,
      0, 0, 0, 990001, 990001, '1101', 0);
    K = 1;
    WHILE (K <= 5) DO BEGIN
      INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, DESCONTO,
        VALOR_DESCONTO_RATEADO, VALOR_FRETE_RATEADO, VALOR_DESPESA_RATEADO, MOVIMENTA_ESTOQUE, TRIBUTO_ICMS,
        NATUREZA_OPERACAO, ICMS, BASE_ICMS, VALOR_ICMS, SUBSTITUICAO, BASE_SUBSTITUICAO, VALOR_SUBSTITUICAO,
        INDICADOR_PERIODO_APURACAO_IPI, TRIBUTO_IPI, IPI, BASE_IPI, VALOR_IPI, TRIBUTO_PIS, ALIQUOTA_PIS, BASE_PIS,
        VALOR_PIS, TRIBUTO_COFINS, ALIQUOTA_COFINS, BASE_COFINS, VALOR_COFINS)
      VALUES (%1, :I, :K, 1 + MOD(:I * 11 + :K, %4), 'MATERIAL COMPRADO', 'UN', :K, 100, 0, 0, 0, 0, '2',
        IIF(MOD(:K, 2) = 0, '000', '020'), '1101', 12, 100, 12, 0, 0, 0, 'Mensal', '49', 0, 0, 0, '70', 0, 0, 0, '70',
        0, 0, 0);
      K = K + 1;
    END
    I = I + 1;
  END
  -- The physical inventory at the end of the month.
  INSERT INTO INVENTARIO (EMPRESA, NUMERO, DATA_INICIAL, DATA_FINAL) VALUES (%1, 1, '2024-03-01', '2024-03-31');
  I = 1;
  WHILE (I <= %6) DO BEGIN
    INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL)
    VALUES (%1, 1, :I, :I, 1 + MOD(:I, 97) + 0.125, 2.5 + MOD(:I, 13), (1 + MOD(:I, 97) + 0.125) * (2.5 + MOD(:I, 13)));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(kEmpresa)
        .arg(kNotas)
        .arg(kItens)
        .arg(kItensInventario)
        .arg(kEntradas)
        .arg(kItensInventario);
}

// The same rows as block C reads, each one line of 38 fields.
double laco(const db::Database& banco, const QString& pasta)
{
    const auto t0 = std::chrono::steady_clock::now();
    db::Transaction tr(banco, db::snapshotReadOnly());
    db::Query q(tr, QStringLiteral(
                        "SELECT N.SERIE, N.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO, I.QUANTIDADE, I.UNIDADE, I.TOTAL, "
                        "I.TRIBUTO, I.NATUREZA_OPERACAO, I.ALIQUOTA_ICMS, I.BASE_ICMS, I.VALOR_ICMS, I.TRIBUTO_PIS, "
                        "I.ALIQUOTA_PIS, I.VALOR_PIS, I.TRIBUTO_COFINS, I.ALIQUOTA_COFINS, I.VALOR_COFINS "
                        "FROM NOTA N JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                        "WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= '2024-03-01' AND N.EMISSAO < '2024-04-01' "
                        "ORDER BY N.SERIE, N.NUMERO, I.SEQ"));
    q.setInt("EMPRESA", kEmpresa);
    q.open();
    ArquivoFiscal a(QDir(pasta).filePath(QStringLiteral("laco.txt")));
    // Columns by position, resolved once: the loop does nothing beyond reading and formatting.
    const char* nomes[] = {"SEQ", "PRODUTO", "DESCRICAO", "QUANTIDADE", "UNIDADE", "TOTAL", "TRIBUTO", "NATUREZA_OPERACAO",
                           "BASE_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "TRIBUTO_PIS", "ALIQUOTA_PIS", "VALOR_PIS",
                           "TRIBUTO_COFINS", "ALIQUOTA_COFINS", "VALOR_COFINS"};
    int c[17];
    for (int i = 0; i < 17; ++i)
        c[i] = q.fieldIndex(QString::fromLatin1(nomes[i]));
    for (q.first(); !q.eof(); q.next()) {
        LinhaSped l(QStringLiteral("C170"));
        l.campo(q.field(c[0]).asInt()).campo(q.field(c[1]).asString());
        l.campo(TextoSped(q.field(c[2]).asString(), 1, 150)).valor(q.field(c[3]).asDouble(), 3);
        l.campo(TextoSped(q.field(c[4]).asString(), 1, 6)).valor(q.field(c[5]).asDouble()).valor(0);
        l.campo(QStringLiteral("0")).campo(q.field(c[6]).asString()).campo(DigitosSped(q.field(c[7]).asString(), 1, 4));
        l.campo(q.field(c[7]).asString()).valor(q.field(c[8]).asDouble());
        l.valor(q.field(c[9]).asDouble()).valor(q.field(c[10]).asDouble()).valor(0).valor(0).valor(0);
        l.vazios(3).valor(0).valor(0).valor(0).campo(q.field(c[11]).asString()).valor(q.field(c[5]).asDouble());
        l.valor(q.field(c[12]).asDouble()).vazios(2).valor(q.field(c[13]).asDouble());
        l.campo(q.field(c[14]).asString()).valor(q.field(c[5]).asDouble()).valor(q.field(c[15]).asDouble());
        l.vazios(2).valor(q.field(c[16]).asDouble()).vazios(2);
        l.gravar(a);
    }
    // The entries' items, one line each.
    db::Query e(tr, QStringLiteral(
                        "SELECT E.NUMERO, X.SEQ, X.MATERIA_PRIMA, X.DESCRICAO, X.QUANTIDADE, X.UNIDADE, X.TOTAL, "
                        "X.TRIBUTO_ICMS, X.NATUREZA_OPERACAO, X.ICMS, X.BASE_ICMS, X.VALOR_ICMS, X.TRIBUTO_PIS, "
                        "X.VALOR_PIS, X.TRIBUTO_COFINS, X.VALOR_COFINS FROM ENTRADA E JOIN IT_ENTRADA X ON "
                        "X.EMPRESA = E.EMPRESA AND X.NUMERO = E.NUMERO WHERE E.EMPRESA = :EMPRESA AND "
                        "E.RECEBIMENTO >= '2024-03-01' AND E.RECEBIMENTO < '2024-04-01' ORDER BY E.NUMERO, X.SEQ"));
    e.setInt("EMPRESA", kEmpresa);
    e.openForward();
    // By position: 1 SEQ, 2 MATERIA_PRIMA, 3 DESCRICAO, 4 QUANTIDADE, 5 UNIDADE, 6 TOTAL, 7 TRIBUTO_ICMS,
    // 8 NATUREZA_OPERACAO, 9 ICMS, 10 BASE_ICMS, 11 VALOR_ICMS, 12 TRIBUTO_PIS, 13 VALOR_PIS,
    // 14 TRIBUTO_COFINS, 15 VALOR_COFINS.
    for (; !e.eof(); e.fetchNext()) {
        const auto d = [&e](int i) { return e.field(i).asDouble(); };
        const auto t = [&e](int i) { return e.field(i).asString(); };
        LinhaSped l(QStringLiteral("C170"));
        l.campo(e.field(1).asInt()).campo(t(2));
        l.campo(TextoSped(t(3), 1, 150)).valor(d(4), 3);
        l.campo(TextoSped(t(5), 1, 6)).valor(d(6)).valor(0);
        l.campo(QStringLiteral("0")).campo(t(7)).campo(DigitosSped(t(8), 1, 4));
        l.campo(t(8)).valor(d(10));
        l.valor(d(9)).valor(d(11)).valor(0).valor(0).valor(0);
        l.vazios(3).valor(0).valor(0).valor(0).campo(t(12)).valor(d(6));
        l.valor(0).vazios(2).valor(d(13));
        l.campo(t(14)).valor(d(6)).valor(0);
        l.vazios(2).valor(d(15)).vazios(2);
        l.gravar(a);
    }
    // The inventory's items.
    db::Query h(tr, QStringLiteral("SELECT X.PRODUTO, X.QUANTIDADE, X.CUSTO_MEDIO, P.UNIDADE, P.PLANO_CONTAS FROM "
                                   "IT_INVENTARIO X LEFT JOIN PRODUTO P ON P.EMPRESA = X.EMPRESA AND P.CADASTRO = "
                                   "X.PRODUTO WHERE X.EMPRESA = :EMPRESA AND X.NUMERO = 1 ORDER BY X.PRODUTO, X.SEQ"));
    h.setInt("EMPRESA", kEmpresa);
    h.openForward();
    for (; !h.eof(); h.fetchNext()) {
        const double quantidade = h.field(1).asDouble(), custo = h.field(2).asDouble();
        LinhaSped l(QStringLiteral("H010"));
        l.campo(h.field(0).asInt()).campo(TextoSped(h.field(3).asString(), 1, 6)).valor(quantidade, 3).valor(custo, 6);
        l.valor(quantidade * custo).campo(QStringLiteral("0")).vazios(2).campo(h.field(4).asString());
        l.valor(quantidade * custo);
        l.gravar(a);
    }
    a.concluir();
    return benchsupport::Milissegundos(t0);
}

void medir(const char* motor, const db::Database& banco, const QString& pasta)
{
    OpcoesSpedFiscal o;
    o.empresa = kEmpresa;
    o.inicial = QDate(2024, 3, 1);
    o.final_ = QDate(2024, 3, 31);
    o.listarItensNfe = true;
    o.listarInventario = true;
    o.numeroInventario = 1;
    o.motivoInventario = 1;
    o.pasta = pasta;
    const double base = laco(banco, pasta);
    const auto t0 = std::chrono::steady_clock::now();
    const ResultadoSpedFiscal r = GerarArquivoSpedFiscal(banco, o);
    const double sped = benchsupport::Milissegundos(t0);
    std::printf("%-9s bare loop %9.0f ms, SPED file %9.0f ms (%d lines), ratio %5.2f (target <= 2.00)\n", motor, base, sped,
                r.linhas, sped / base);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::MedirNosMotores(QStringLiteral("bench_sped_fiscal.fdb"),
                                  QStringLiteral("%1 invoices of %2 items, %3 entries of 5 items and an inventory of %4 items")
                                          .arg(kNotas)
                                          .arg(kItens)
                                          .arg(kEntradas)
                                          .arg(kItensInventario),
                                  dados(), medir);
    return 0;
}
