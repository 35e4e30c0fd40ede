// The SINTEGRA file of a month of 50,000 invoices of 5 items against a bare
// loop that streams the same invoice and item rows from one query and writes
// each item as a fixed-width record 54 through the same line builder and
// writer. One run on the embedded engine, and on a server when
// KELMARIS_BENCH_SERVER ("host/port") and KELMARIS_BENCH_SERVER_PASSWORD name
// one that can open the file. Prints the times, their ratio (target <= 2)
// and the peak memory.
#include "bench/support/motores.h"
#include "fiscal_books/arquivo_fiscal.h"
#include "fiscal_books/funcoes_sped.h"
#include "fiscal_books/sintegra.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstdio>

namespace bench_sintegra {

constexpr int kNotas = 50000;
constexpr int kItens = 5;
constexpr int kEmpresa = 1;

QString dados()
{
    return QStringLiteral(R"sql(
INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, IE, CIDADE, ESTADO, CEP, ENDERECO, NUMERO, BAIRRO, FONE, RESPONSAVEL,
  UTILIZA_NFE, INATIVO)
VALUES (%1, 'Indústria de Teste', '11.222.333/0001-81', '123456789', 'Florianópolis', 'SC', '88.010-000', 'Rua A', 1,
  'Centro', '(48) 3222-1100', 'Responsável', '2', '1');
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE K INTEGER;
BEGIN
  WHILE (I <= 500) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CLASSIFICACAO_FISCAL, TIPO_ITEM_PRODUTO, ICMS, IPI)
    VALUES (%1, :I, 'PRODUTO ' || :I, 'UN', '7318.15.00', 0, 17, 5);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, CNPJ_CPF_CLIENTE, IE_RG_CLIENTE, ESTADO_CLIENTE,
      NATUREZA_OPERACAO, TOTAL, TOTAL_PRODUTO, BASE_ICMS, VALOR_ICMS, ALIQUOTA_ICMS, VALOR_IPI, VALOR_FRETE)
    VALUES (%1, 1, :I, DATEADD(MOD(:I, 31) DAY TO TIMESTAMP '2024-03-01 10:00'), 'NFE Autorizada',
      '12.345.678/0001-95', IIF(MOD(:I, 4) = 0, '', '255.001.002'), 'SC', '5101', %3 * 10.5 + 2, %3 * 10.5,
      %3 * 10.5, %3 * 1.79, 17, 0, IIF(MOD(:I, 2) = 0, 2, 0));
    K = 1;
    WHILE (K <= %3) DO BEGIN
      INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, TRIBUTO,
        NATUREZA_OPERACAO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, VALOR_IPI, VALOR_FRETE_RATEADO)
      VALUES (%1, 1, :I, :K, 1 + MOD(:I * 7 + :K, 500), 'PRODUTO ITEM', 'UN', :K, 10.5,
        IIF(MOD(:K, 2) = 0, '000', '020'), IIF(MOD(:I, 3) = 0, '6101', '5101'), IIF(MOD(:K, 3) = 0, 12, 17), 10.5,
        1.79, 0, 0);
      K = K + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(kEmpresa)
        .arg(kNotas)
        .arg(kItens);
}

// The rows the file reads for its records 50, 51 and 54: each invoice one
// record 50 and one record 51 from its header, each item one record 54.
double laco(const db::Database& banco, const QString& pasta)
{
    const auto t0 = std::chrono::steady_clock::now();
    db::Transaction tr(banco, db::snapshotReadOnly());
    db::Query q(tr, QStringLiteral(
                        "SELECT N.SERIE, N.NUMERO, N.CNPJ_CPF_CLIENTE, I.SEQ, I.PRODUTO, I.TRIBUTO, I.NATUREZA_OPERACAO, "
                        "I.QUANTIDADE, I.TOTAL, I.BASE_ICMS, I.VALOR_IPI, I.ALIQUOTA_ICMS, N.IE_RG_CLIENTE, N.EMISSAO, "
                        "N.ESTADO_CLIENTE, N.TOTAL TOTAL_NOTA, N.BASE_ICMS BASE_NOTA, N.VALOR_ICMS, N.VALOR_IPI IPI_NOTA, "
                        "N.ALIQUOTA_ICMS ALIQUOTA_NOTA FROM NOTA N LEFT JOIN IT_NOTA I "
                        "ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                        "WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= '2024-03-01' AND N.EMISSAO < '2024-04-01' "
                        "ORDER BY N.SERIE, N.NUMERO, I.SEQ"));
    q.setInt("EMPRESA", kEmpresa);
    q.openForward();
    ArquivoFiscal a(QDir(pasta).filePath(QStringLiteral("laco.txt")));
    int anterior = 0;
    for (; !q.eof(); q.fetchNext()) {
        if (q.field(1).asInt() != anterior) {
            anterior = q.field(1).asInt();
            const QString cnpj = SomenteDigitosSped(q.field(2).asString());
            QString ie = SomenteDigitosSped(q.field(12).asString());
            if (ie.isEmpty())
                ie = QStringLiteral("ISENTO");
            const QString data = q.field(13).asDateTime().date().toString(QStringLiteral("yyyyMMdd"));
            LinhaFixa c(QStringLiteral("50"));
            c.digitos(cnpj, 14, "CNPJ").codigo(ie, 14, "IE").fixo(data).codigo(q.field(14).asString(), 2, "UF");
            c.fixo(QStringLiteral("55")).codigo(q.field(0).asString(), 3, "Série").digitos(q.field(1).asString(), 6, "Número");
            c.digitos(SomenteDigitosSped(q.field(6).asString()).left(4), 4, "CFOP").fixo(QStringLiteral("P"));
            c.valor(q.field(15).asDouble(), 2, 13, "Total").valor(q.field(16).asDouble(), 2, 13, "Base");
            c.valor(q.field(17).asDouble(), 2, 13, "ICMS").valor(0, 2, 13, "Isenta").valor(0, 2, 13, "Outras");
            c.valor(q.field(19).asDouble(), 2, 4, "Alíquota").fixo(QStringLiteral("N"));
            c.gravar(a, 126);
            LinhaFixa v(QStringLiteral("51"));
            v.digitos(cnpj, 14, "CNPJ").codigo(ie, 14, "IE").fixo(data).codigo(q.field(14).asString(), 2, "UF");
            v.codigo(q.field(0).asString(), 3, "Série").digitos(q.field(1).asString(), 6, "Número");
            v.digitos(SomenteDigitosSped(q.field(6).asString()).left(4), 4, "CFOP");
            v.valor(q.field(15).asDouble(), 2, 13, "Total").valor(q.field(18).asDouble(), 2, 13, "IPI");
            v.valor(0, 2, 13, "Isenta").valor(q.field(15).asDouble(), 2, 13, "Outras").brancos(20).fixo(QStringLiteral("N"));
            v.gravar(a, 126);
        }
        LinhaFixa l(QStringLiteral("54"));
        l.digitos(SomenteDigitosSped(q.field(2).asString()), 14, "CNPJ").fixo(QStringLiteral("55"));
        l.codigo(q.field(0).asString(), 3, "Série").digitos(q.field(1).asString(), 6, "Número");
        l.digitos(SomenteDigitosSped(q.field(6).asString()).left(4), 4, "CFOP");
        l.texto(SomenteDigitosSped(q.field(5).asString()), 3).numero(q.field(3).asInt(), 3, "Item");
        l.codigo(q.field(4).asString(), 14, "Produto").valor(q.field(7).asDouble(), 3, 11, "Quantidade");
        l.valor(q.field(8).asDouble(), 2, 12, "Valor").valor(0, 2, 12, "Desconto").valor(q.field(9).asDouble(), 2, 12, "Base");
        l.valor(0, 2, 12, "ST").valor(q.field(10).asDouble(), 2, 12, "IPI").valor(q.field(11).asDouble(), 2, 4, "Alíquota");
        l.gravar(a, 126);
    }
    a.concluir();
    return benchsupport::Milissegundos(t0);
}

void medir(const char* motor, const db::Database& banco, const QString& pasta)
{
    OpcoesSintegra o;
    o.empresa = kEmpresa;
    o.inicial = QDate(2024, 3, 1);
    o.final_ = QDate(2024, 3, 31);
    o.pasta = pasta;
    laco(banco, pasta); // warms the engine's cache, so neither side pays the first read
    const double base = laco(banco, pasta);
    const auto t0 = std::chrono::steady_clock::now();
    const ResultadoSintegra r = GerarArquivoSintegra(banco, o);
    const double arquivo = benchsupport::Milissegundos(t0);
    std::printf("%-9s bare loop %9.0f ms, SINTEGRA file %9.0f ms (%d lines), ratio %5.2f (target <= 2.00)\n", motor, base,
                arquivo, r.linhas, arquivo / base);
}

} // namespace bench_sintegra

int main(int argc, char** argv)
{
    using namespace bench_sintegra;
    QCoreApplication app(argc, argv);
    benchsupport::MedirNosMotores(QStringLiteral("bench_sintegra.fdb"),
                                  QStringLiteral("%1 invoices of %2 items").arg(kNotas).arg(kItens),
                                  dados(), medir);
    return 0;
}
