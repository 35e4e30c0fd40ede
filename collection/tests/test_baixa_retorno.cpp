// Return files settled title by title: a batch sent, the bank's return file
// written by hand from the bank's published CNAB 400 layout, read, settled,
// and read again; a run stopped midway and completed; two stations settling
// one file; the screen worked by keyboard.
#include "collection/tests/fixtura_boletos.h"

#include "collection/baixa_retorno.h"
#include "collection/umov_boleto_retorno.h"
#include "collection_engine/tests/fixtura_cobranca.h"
#include "frames/dialogos.h"
#include "platform/report/paginator.h"
#include "platform/ui/table_model.h"
#include "tests/support/dinheiro_teste.h"
#include "services/repeticao.h"
#include "tests/support/estacoes_paralelas.h"
#include "tests/support/relatorios_teste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <stdexcept>

namespace {

using fixtura::Montar;
using fixtura::Z;

QString r400(int sequencia, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l = Montar(400, campos);
    l.replace(394, 6, QString::number(sequencia).rightJustified(6, u'0'));
    return l;
}
QString v13(qint64 centavos) { return QString::number(centavos).rightJustified(13, u'0'); }

// A detail of the return as the bank writes it: occurrence, nosso número
// (the title's number in 11 digits), amounts in cents.
struct Detalhe237 {
    const char* ocorrencia;
    qint64 nossoNumero;
    qint64 face, pago, juros, tarifa;
    const char* documento = "NF";
    const char* motivos = "0000000000"; // of a refusal, two digits each
};

// Bradesco's CNAB 400 return (layout of its collection manual): header,
// details of type 1 for agency 01234 account 0067890-1, trailer of type 9.
QByteArray retorno237(const QList<Detalhe237>& detalhes)
{
    QStringList linhas{r400(1, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004455667"}, {47, "MALHARIA TESTE LTDA"},
                               {77, "237BRADESCO"}, {95, "061025"}, {101, "01600000"}, {109, "00042"},
                               {380, "071025"}})};
    qint64 soma = 0;
    for (const Detalhe237& d : detalhes) {
        soma += d.face;
        linhas << r400(linhas.size() + 1,
                       {{1, "1"}, {2, "02"}, {4, "12345678000195"}, {18, "000"}, {21, "0"}, {22, "009"},
                        {25, "01234"}, {30, "0067890"}, {37, "1"}, {38, "TITULO"}, {63, Z(8)},
                        {71, QString::number(d.nossoNumero).rightJustified(11, u'0')}, {82, "P"}, {83, Z(22)},
                        {105, " "}, {106, "00"}, {108, "9"}, {109, QString::fromLatin1(d.ocorrencia)},
                        {111, "061025"}, {117, QString::fromLatin1(d.documento)}, {127, Z(20)}, {147, "011125"},
                        {153, v13(d.face)}, {166, "237"}, {169, "01234"}, {174, "  "}, {176, v13(d.tarifa)},
                        {189, Z(13)}, {202, Z(13)}, {215, Z(13)}, {228, Z(13)}, {241, Z(13)}, {254, v13(d.pago)},
                        {267, v13(d.juros)}, {280, Z(13)}, {295, " "}, {296, "071025"}, {302, "000"},
                        {319, QString::fromLatin1(d.motivos)}});
    }
    linhas << r400(linhas.size() + 1,
                   {{1, "9201"}, {5, "237"}, {18, QString::number(detalhes.size()).rightJustified(8, u'0')},
                    {26, QString::number(soma).rightJustified(14, u'0')}, {40, "00000042"}, {58, "00000"},
                    {63, Z(12)}, {75, Z(12)}, {87, "00000"}, {92, Z(12)}, {104, "00000"}, {109, Z(12)},
                    {121, "00000"}, {126, Z(12)}, {138, "00000"}, {143, Z(12)}, {155, "00000"}, {160, Z(12)},
                    {172, "00000"}, {177, Z(12)}, {363, Z(15)}, {378, Z(8)}});
    return linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// A detail of a CNAB 240 return: segment T (occurrence, nosso número,
// face value, fee) and its segment U (paid, interest, other credits), amounts
// in cents.
struct Detalhe240 {
    const char* ocorrencia;
    QString nossoNumero;
    qint64 face, pago, juros, outros, tarifa;
};
QString v15(qint64 centavos) { return QString::number(centavos).rightJustified(15, u'0'); }

// Banco do Brasil's CNAB 240 return of collection in FEBRABAN's layout (file
// header, batch header "T01", segments T and U, batch trailer, file trailer)
// for agency 01234-5 account 000000067890-1.
QByteArray retorno001(const QList<Detalhe240>& detalhes)
{
    const auto seq = [](qsizetype n, int largura) { return QString::number(n).rightJustified(largura, u'0'); };
    QStringList linhas{
        Montar(240, {{1, "00100000"}, {18, "2"}, {19, "12345678000195"}, {33, "0012345670014"}, {46, "17019"},
                     {53, "01234"}, {58, "5"}, {59, "000000067890"}, {71, "1"}, {73, "MALHARIA TESTE LTDA"},
                     {103, "BANCO DO BRASIL S.A."}, {143, "2"}, {144, "06102025"}, {152, "101500"},
                     {158, "000042"}, {164, "083"}, {167, "00000"}}),
        Montar(240, {{1, "00100011T01  042 2"}, {19, "012345678000195"}, {34, "0012345670014"}, {47, "17019"},
                     {54, "01234"}, {59, "5"}, {60, "000000067890"}, {72, "1"}, {74, "MALHARIA TESTE LTDA"},
                     {184, "00000042"}, {192, "06102025"}, {200, "07102025"}})};
    int registro = 0;
    for (const Detalhe240& d : detalhes) {
        linhas << Montar(240, {{1, "00100013"}, {9, seq(++registro, 5)}, {14, "T"}, {16, QString::fromLatin1(d.ocorrencia)},
                               {18, "01234"}, {23, "5"}, {24, "000000067890"}, {36, "1"}, {38, d.nossoNumero},
                               {58, "7"}, {59, "NF"}, {74, "01112025"}, {82, v15(d.face)}, {97, "001"},
                               {100, "01234"}, {105, "5"}, {131, "09"}, {133, "2"}, {134, "011222333000181"},
                               {149, "CONSTRUTORA ALFA"}, {189, Z(10)}, {199, v15(d.tarifa)}, {214, "03"}});
        const bool pago = d.pago > 0;
        linhas << Montar(240, {{1, "00100013"}, {9, seq(++registro, 5)}, {14, "U"}, {16, QString::fromLatin1(d.ocorrencia)},
                               {18, v15(d.juros)}, {33, Z(15)}, {48, Z(15)}, {63, Z(15)}, {78, v15(d.pago)},
                               {93, v15(pago ? d.pago - d.tarifa : 0)}, {108, Z(15)}, {123, v15(d.outros)},
                               {138, pago ? "06102025" : "00000000"}, {146, pago ? "07102025" : "00000000"},
                               {154, "0000"}, {158, Z(8)}, {166, Z(15)}, {211, "000"}});
    }
    linhas << Montar(240, {{1, "00100015"}, {18, seq(registro + 2, 6)}, {24, Z(92)}});
    linhas << Montar(240, {{1, "00199999"}, {18, "000001"}, {24, seq(linhas.size() + 1, 6)}, {30, "000000"}});
    return linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

} // namespace

class BaixaRetorno : public BoletosTeste {
protected:
    static constexpr int Conta = 7;
    void SetUp() override
    {
        BoletosTeste::SetUp();
        conta(Conta, 237, pasta.filePath("bradesco"));
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("UPDATE CONTA SET FORNECEDOR_DESPESA = 77, CENTRO_CUSTO_DESPESA = 3, PLANO_CONTAS_DESPESA = '3.1.01', "
                 "SALDO = 0 WHERE EMPRESA = :E",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'BOLETO', "
                 "'Financeiro')",
                 e);
        executar("UPDATE PARSIS SET FORMA_PAGAMENTO_BOLETO = 1, GRAVA_DESPESA_BOLETO = '2' WHERE EMPRESA = :E", e);
        AbrirParametrosEmpresa();
    }
    void TearDown() override
    {
        AoPassoBaixaRetorno = {};
        BoletosTeste::TearDown();
    }

    // An invoice of `parcelas` titles of 150.55 issued and sent in a batch:
    // the titles' boleto numbers.
    QList<qint64> enviar(int numero, int parcelas, int contaBoleto = Conta)
    {
        nota(numero, parcelas);
        {
            testsupport::ScriptedDialogs dialogos;
            dialogos.onDialog(relatoriosteste::destinoEmail());
            EXPECT_EQ(emitir(numero, contaBoleto).emitidos, parcelas);
        }
        db::Transaction tr(banco, db::readCommittedNoWait());
        GerarLoteBoletos(tr, contaBoleto, pendentes(contaBoleto));
        QList<qint64> numeros;
        for (int seq = 1; seq <= parcelas; ++seq)
            numeros << ler("SELECT BOLETO_NUMERO FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = :S",
                           {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}})
                           .toLongLong();
        return numeros;
    }

    ImportacaoRetorno importar(const QByteArray& arquivo, const db::Database& conexao)
    {
        db::Transaction tr(conexao, db::readCommitted());
        ImportacaoRetorno i = ImportarRetorno(tr, QStringLiteral("CB061001.RET"), arquivo);
        tr.commit();
        return i;
    }
    QString verificar(const ImportacaoRetorno& i)
    {
        db::Transaction tr(banco, db::readCommitted());
        return VerificarBaixaRetorno(tr, i);
    }
    QList<ResultadoDetalheRetorno> resultados(const ImportacaoRetorno& i)
    {
        QList<ResultadoDetalheRetorno> r;
        for (const DetalheRetorno& d : i.detalhes)
            r << d.resultado;
        return r;
    }
    // Per title: lines, amount received, balance.
    QString recebido(int numero, int seq)
    {
        return ler("SELECT (SELECT COUNT(*) FROM IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND I.NUMERO = R.NUMERO AND "
                   "I.SEQ = R.SEQ) || '|' || CAST(COALESCE(R.VALOR_RECEBIDO, 0) * 100 AS INTEGER) || '|' || CAST(R.SALDO * "
                   "100 AS INTEGER) || '|' || CAST(COALESCE(R.JUROS_RECEBIDO, 0) * 100 AS INTEGER) FROM RECEBER R WHERE R.EMPRESA = :E AND "
                   "R.NUMERO = :N AND R.SEQ = :S",
                   {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}});
    }
    // The "TR" titles: count and cents.
    QString tarifas()
    {
        return ler("SELECT COUNT(*) || '|' || CAST(COALESCE(SUM(VALOR), 0) * 100 AS INTEGER) || '|' || "
                   "CAST(COALESCE(SUM(VALOR_PAGO), 0) * 100 AS INTEGER) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = "
                   "'TR'",
                   {{"E", EmpresaAtual}});
    }
    double saldo(int conta = Conta) { return testedinheiro::saldoConta(banco, EmpresaAtual, conta); }
};

// A return some bank software ends with the DOS end-of-file byte reads as
// the bank's records alone, as the one without it.
TEST_P(BaixaRetorno, AReturnEndingInTheEndOfFileByteReadsAsWithoutIt)
{
    const QList<qint64> n = enviar(905, 1);
    ASSERT_EQ(n.size(), 1);
    const QByteArray arquivo = retorno237({{"06", n[0], 15055, 15055, 0, 150}});
    for (const QByteArray& variante : {arquivo, arquivo + "\x1A", arquivo + "\r\n\x1A"}) {
        const ImportacaoRetorno i = importar(variante, banco);
        EXPECT_EQ(i.erro, "") << variante.right(3).toHex().toStdString();
        EXPECT_EQ(resultados(i), QList<ResultadoDetalheRetorno>{ResultadoDetalheRetorno::Listado});
    }
}

// Bradesco gives the interest with its fee in it: an interest below the fee
// never held it, and the title gets no negative interest.
TEST_P(BaixaRetorno, AnInterestBelowTheBanksFeeIsNoInterestNotANegativeOne)
{
    const QList<qint64> n = enviar(906, 2);
    ASSERT_EQ(n.size(), 2);
    const ImportacaoRetorno i = importar(retorno237({{"06", n[0], 15055, 15105, 50, 200},
                                                     {"06", n[1], 15055, 15255, 350, 150}}),
                                         banco);
    ASSERT_EQ(i.erro, "");
    ASSERT_EQ(i.detalhes.size(), 2);
    EXPECT_DOUBLE_EQ(i.detalhes[0].juros, 0.0);
    EXPECT_DOUBLE_EQ(i.detalhes[1].juros, 2.0);
}

TEST_P(BaixaRetorno, FromTheBatchToTheReturnSettledOnceWithTheFeesDebited)
{
    const QList<qint64> n = enviar(901, 3);
    ASSERT_EQ(n.size(), 3);
    const QByteArray arquivo = retorno237({
        {"02", n[0], 15055, 0, 0, 0},        // entry confirmed: ignored
        {"06", n[0], 15055, 15055, 0, 150},  // paid at face value
        {"06", n[1], 15055, 14905, 0, 150},  // paid less the fee: settles the face value
        {"06", n[2], 15055, 15255, 350, 150}, // 2.00 interest (3.50 less the fee)
        {"06", 99999, 10000, 10000, 0, 150}, // a boleto of no title
        {"06", n[0], 15055, 15055, 0, 150},  // the first title again
    });
    const ImportacaoRetorno i = importar(arquivo, banco);
    ASSERT_EQ(i.erro, "");
    using R = ResultadoDetalheRetorno;
    EXPECT_EQ(resultados(i), (QList<R>{R::Ignorado, R::Listado, R::Listado, R::Listado, R::NaoEncontrado, R::Duplicado}));
    EXPECT_DOUBLE_EQ(i.total, 452.15);
    EXPECT_DOUBLE_EQ(i.detalhes[3].juros, 2.0);
    EXPECT_DOUBLE_EQ(i.detalhes[3].tarifa, 1.5);
    EXPECT_EQ(i.detalhes[1].chave.numero, 901);
    EXPECT_EQ(i.detalhes[1].nomeCliente, "CONSTRUTORA ALFA");
    EXPECT_EQ(i.detalhes[1].dataPagamento, QDate(2025, 10, 6));
    EXPECT_EQ(i.listaNaoEncontrados(), "TITULO  \rTITULO    (Título já Listado em outra Linha do Arquivo)\r");
    EXPECT_EQ(i.avisoAnterior(), "");
    EXPECT_EQ(verificar(i), "");

    const ResultadoBaixaRetorno r = BaixarRetorno(banco, i, QDateTime(QDate(2025, 10, 7), QTime(9, 15)));
    EXPECT_EQ(r.baixados, 3);
    EXPECT_EQ(r.recusados, 0);
    EXPECT_DOUBLE_EQ(r.tarifas, 4.5);
    EXPECT_EQ(r.tarifaNumero, 1);
    EXPECT_EQ(recebido(901, 1), "1|15055|0|0");
    EXPECT_EQ(recebido(901, 2), "1|15055|0|0");
    EXPECT_EQ(recebido(901, 3), "1|15255|0|200");
    EXPECT_EQ(tarifas(), "1|450|450");
    // Receipts posted less the fees debited by the "TR" title.
    EXPECT_NEAR(saldo(), 150.55 + 150.55 + 152.55 - 4.5, 1e-9);
    const QVariantMap e{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT LIST(RESULTADO || ':' || COALESCE(TARIFA_NUMERO, 0), ',') FROM (SELECT RESULTADO, "
                  "TARIFA_NUMERO FROM IT_RETORNO_BOLETO WHERE EMPRESA = :E ORDER BY LINHA)",
                  e),
              "Ignorado:0,Baixado:1,Baixado:1,Baixado:1,Não Encontrado:0,Duplicado:0");
    EXPECT_EQ(ler("SELECT STATUS || '|' || CAST(TOTAL_BAIXADO * 100 AS INTEGER) || '|' || CAST(TOTAL_TARIFAS * 100 "
                  "AS INTEGER) || '|' || TARIFA_DOCUMENTO || TARIFA_NUMERO || '|' || CHAR_LENGTH(SHA256) FROM "
                  "RETORNO_BOLETO WHERE EMPRESA = :E",
                  e),
              "Baixado|45365|450|TR1|64");

    // The same file again: named with its date, nothing to settle, no fee.
    const ImportacaoRetorno outra = importar(arquivo, banco);
    EXPECT_EQ(outra.listados(), 0);
    EXPECT_EQ(outra.avisoAnterior(),
              "Este Arquivo de Retorno já foi Lido em 07/10/2025 09:15 (Retorno Nº 1). Os Títulos já Baixados por "
              "ele não serão Baixados Novamente.");
    EXPECT_EQ(resultados(outra), (QList<R>{R::Ignorado, R::JaBaixado, R::JaBaixado, R::JaBaixado, R::NaoEncontrado,
                                           R::JaBaixado}));
    EXPECT_EQ(verificar(outra), "Não Existem Boletos Bancários a serem Baixados. Verifique...");
    EXPECT_EQ(tarifas(), "1|450|450");
}

// Titles settled by hand or gone between the import and "Baixar" are
// refused, and the bank's fee for each is booked all the same.
TEST_P(BaixaRetorno, TitlesRefusedAtSettlementStillBookTheirFees)
{
    const QList<qint64> n = enviar(904, 3);
    const QByteArray arquivo = retorno237({{"06", n[0], 15055, 15055, 0, 150},
                                           {"06", n[1], 15055, 15055, 0, 125},
                                           {"06", n[2], 15055, 15055, 0, 100}});
    const ImportacaoRetorno i = importar(arquivo, banco);
    ASSERT_EQ(i.listados(), 3);
    executar("UPDATE RECEBER SET VALOR_RECEBIDO = VALOR, SALDO = 0 WHERE EMPRESA = :E AND NUMERO = 904 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    executar("DELETE FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 904 AND SEQ = 3", {{"E", EmpresaAtual}});
    const ResultadoBaixaRetorno r = BaixarRetorno(banco, i, QDateTime(QDate(2025, 10, 7), QTime(9, 15)));
    EXPECT_EQ(r.baixados, 1);
    EXPECT_EQ(r.recusados, 2);
    EXPECT_DOUBLE_EQ(r.tarifas, 3.75);
    EXPECT_EQ(tarifas(), "1|375|375");
    EXPECT_NEAR(saldo(), 150.55 - 3.75, 1e-9);
    // Read again: nothing left to book.
    EXPECT_DOUBLE_EQ(importar(arquivo, banco).tarifasPendentes, 0);
}

TEST_P(BaixaRetorno, Cnab240OfBank001FromTheBatchToTheReturnSettledOnce)
{
    // A Banco do Brasil account (convênio of seven digits) settling on itself.
    conta(8, 1, pasta.filePath("bb"));
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE CONTA SET FORNECEDOR_DESPESA = 77, CENTRO_CUSTO_DESPESA = 3, PLANO_CONTAS_DESPESA = '3.1.01', "
             "SALDO = 0 WHERE EMPRESA = :E AND CADASTRO = 8",
             e);
    const QList<qint64> n = enviar(911, 3, 8);
    ASSERT_EQ(n.size(), 3);
    // The nosso número as the boleto carries it: the convênio and ten digits.
    const auto nn = [](qint64 numero) { return "1234567" + QString::number(numero).rightJustified(10, u'0'); };
    const QByteArray arquivo = retorno001({
        {"02", nn(n[0]), 15055, 0, 0, 0, 0},          // entry confirmed: ignored
        {"06", nn(n[0]), 15055, 15055, 0, 0, 150},    // paid at face value, fee 1.50
        {"06", nn(n[1]), 15055, 15255, 150, 50, 150}, // interest 1.50 and other credits 0.50
        {"06", nn(n[2]), 15055, 14905, 0, 0, 150},    // paid less the fee: settles the face value
        {"06", "7654321" + Z(9) + "1", 15055, 15055, 0, 0, 150}, // another convênio's number
        {"28", nn(n[2]), 15055, 0, 0, 0, 250},        // a tariff debited: ignored, its fee not booked
    });
    const ImportacaoRetorno i = importar(arquivo, banco);
    ASSERT_EQ(i.erro, "");
    EXPECT_EQ(i.cabecalho.banco, "001");
    using R = ResultadoDetalheRetorno;
    EXPECT_EQ(resultados(i), (QList<R>{R::Ignorado, R::Listado, R::Listado, R::Listado, R::NaoEncontrado, R::Ignorado}));
    EXPECT_EQ(i.detalhes[0].linha, 3); // segment T of the first detail
    EXPECT_EQ(i.detalhes[2].chave.numero, 911);
    EXPECT_EQ(i.detalhes[2].chave.seq, 2);
    EXPECT_DOUBLE_EQ(i.detalhes[2].juros, 2.0); // interest and other credits; the fee is not taken from them
    EXPECT_DOUBLE_EQ(i.detalhes[2].tarifa, 1.5);
    EXPECT_EQ(i.detalhes[2].dataPagamento, QDate(2025, 10, 6));
    EXPECT_EQ(i.detalhes[2].dataCredito, QDate(2025, 10, 7));
    EXPECT_NEAR(i.total, 150.55 + 152.55 + 149.05, 1e-9);
    EXPECT_EQ(i.listaNaoEncontrados(), "NF  R$  150,55\r");
    EXPECT_EQ(verificar(i), "");

    const ResultadoBaixaRetorno r = BaixarRetorno(banco, i, QDateTime(QDate(2025, 10, 7), QTime(9, 30)));
    EXPECT_EQ(r.baixados, 3);
    EXPECT_DOUBLE_EQ(r.tarifas, 4.5);
    EXPECT_EQ(recebido(911, 1), "1|15055|0|0");
    EXPECT_EQ(recebido(911, 2), "1|15255|0|200");
    EXPECT_EQ(recebido(911, 3), "1|15055|0|0");
    EXPECT_EQ(tarifas(), "1|450|450");
    EXPECT_EQ(ler("SELECT CONTA || '|' || FORNECEDOR FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'TR'", e), "8|77");
    // What the bank credited: the receipts less the fees.
    EXPECT_NEAR(saldo(8), 150.55 + 152.55 + 150.55 - 4.5, 1e-9);
    EXPECT_NEAR(saldo(Conta), 0, 1e-9);

    const ImportacaoRetorno outra = importar(arquivo, banco);
    EXPECT_EQ(outra.listados(), 0);
    EXPECT_EQ(resultados(outra),
              (QList<R>{R::Ignorado, R::JaBaixado, R::JaBaixado, R::JaBaixado, R::NaoEncontrado, R::Ignorado}));
    EXPECT_DOUBLE_EQ(outra.tarifasPendentes, 0);
    EXPECT_EQ(verificar(outra), "Não Existem Boletos Bancários a serem Baixados. Verifique...");
    EXPECT_EQ(tarifas(), "1|450|450");

    // The file cut before its trailers is refused naming the line; nothing listed.
    QByteArray cortado = arquivo;
    cortado.chop(2 * 242);
    const ImportacaoRetorno ruim = importar(cortado, banco);
    EXPECT_TRUE(ruim.erro.contains("sem o trailer")) << ruim.erro.toStdString();
    EXPECT_TRUE(ruim.detalhes.isEmpty());

    // A segment T cut at 120 lost its fee: refused at its line and field,
    // never read as a title without a fee.
    QList<QByteArray> linhas = arquivo.split('\n');
    linhas[4] = linhas[4].left(120) + "\r";
    const ImportacaoRetorno curta = importar(linhas.join('\n'), banco);
    EXPECT_EQ(curta.erro, "Linha 5 do arquivo retorno, campo tarifa (posições 199 a 213): a linha termina na posição 120 "
                          "e o campo precisa de dados; o arquivo parece cortado. O arquivo não foi lido");
    EXPECT_TRUE(curta.detalhes.isEmpty());
}

TEST_P(BaixaRetorno, OnlyTheLiquidationsOfEachBanksOccurrenceTableAreMatched)
{
    // Boletos of no title: a liquidation is looked for (and not found), any
    // other occurrence is ignored naming its code (with the bank's text where
    // its table has one).
    conta(8, 1, pasta.filePath("bb"));
    using R = ResultadoDetalheRetorno;
    struct Caso {
        const char* codigo;
        R resultado;
    };
    const auto conferir = [this](const QByteArray& arquivo, const QList<Caso>& casos) {
        const ImportacaoRetorno i = importar(arquivo, banco);
        ASSERT_EQ(i.erro, "");
        ASSERT_EQ(i.detalhes.size(), casos.size());
        for (qsizetype k = 0; k < casos.size(); ++k) {
            SCOPED_TRACE(casos[k].codigo);
            EXPECT_EQ(i.detalhes[k].resultado, casos[k].resultado);
            if (casos[k].resultado == R::Ignorado)
                EXPECT_TRUE(i.detalhes[k].motivo.startsWith(QString::fromLatin1(casos[k].codigo)))
                    << i.detalhes[k].motivo.toStdString();
        }
    };
    const QList<Caso> bradesco{{"02", R::Ignorado},      {"03", R::Ignorado}, {"06", R::NaoEncontrado},
                               {"09", R::Ignorado},      {"10", R::Ignorado}, {"15", R::NaoEncontrado},
                               {"16", R::Ignorado},      {"17", R::NaoEncontrado}, {"19", R::Ignorado},
                               {"28", R::Ignorado}};
    QList<Detalhe237> d237;
    for (const Caso& c : bradesco)
        d237.append({c.codigo, 90000 + d237.size(), 10000, 10000, 0, 150, "NF", "2400000000"});
    conferir(retorno237(d237), bradesco);
    // A refused entry names the bank's reason.
    EXPECT_EQ(importar(retorno237(d237), banco).detalhes[1].motivo,
              "03-Entrada Rejeitada: 24 - Data da emissão inválida");

    const QList<Caso> febraban{{"02", R::Ignorado}, {"03", R::Ignorado}, {"06", R::NaoEncontrado},
                               {"09", R::Ignorado}, {"17", R::NaoEncontrado}, {"25", R::Ignorado},
                               {"28", R::Ignorado}, {"44", R::Ignorado}};
    QList<Detalhe240> d240;
    for (const Caso& c : febraban)
        d240.append({c.codigo, "1234567" + QString::number(90000 + d240.size()).rightJustified(10, u'0'), 10000,
                     10000, 0, 0, 150});
    conferir(retorno001(d240), febraban);
}

TEST_P(BaixaRetorno, RefusalsBeforeAnythingIsWritten)
{
    const QList<qint64> n = enviar(902, 1);
    const QByteArray arquivo = retorno237({{"06", n[0], 15055, 15055, 0, 150}});
    const QVariantMap e{{"E", EmpresaAtual}};
    // A file the layout does not allow: named by line and field, nothing listed.
    QByteArray errado = arquivo;
    errado.replace(402 + 253, 3, "1A2");
    const ImportacaoRetorno ruim = importar(errado, banco);
    EXPECT_TRUE(ruim.erro.startsWith("Linha 2 do arquivo retorno")) << ruim.erro.toStdString();
    EXPECT_TRUE(ruim.detalhes.isEmpty());

    struct Caso {
        const char* sql;
        QString mensagem;
    } casos[] = {
        // Each names the screen, tab and field of the setting.
        {"UPDATE FORMA_PAGAMENTO SET TIPO_BAIXA = 'Contábil' WHERE EMPRESA = :E",
         "A Forma de pagamento padrão para baixa de boletos deve ser do Tipo \"Financeiro\". Verifique...\r\rEscolha "
         "no campo \"Forma Pagto\" ao lado de \"Descrição da F. P. na Baixa dos Boletos (Retorno)\" na aba "
         "\"Situação Título e Forma Pagto\" da aba \"Financeiro\" da tela \"Configurações do Sistema...\" uma forma "
         "de pagamento cujo campo \"Tipo de Baixa\" da tela \"Cadastro da Forma de Pagamento...\" seja "
         "\"Financeiro\"."},
        {"UPDATE PARSIS SET FORMA_PAGAMENTO_BOLETO = NULL WHERE EMPRESA = :E",
         "Forma de pagamento padrão para baixa de boletos, não configurada. Acesse as configurações do sistema e "
         "configure.\r\rInforme o campo \"Forma Pagto\" ao lado de \"Descrição da F. P. na Baixa dos Boletos "
         "(Retorno)\" na aba \"Situação Título e Forma Pagto\" da aba \"Financeiro\" da tela \"Configurações do "
         "Sistema...\"."},
        {"UPDATE CONTA SET FORNECEDOR_DESPESA = NULL WHERE EMPRESA = :E",
         QStringLiteral("Fornecedor de Despesas de Boleto não informado na Conta Corrente. Verifique...\r\rInforme o "
                        "campo \"Fornecedor\" do quadro \"Despesa dos Boletos\" na aba \"Informações do Boleto "
                        "(Financeiro)\" da tela \"Cadastro da Conta Corrente...\" da conta %1.")
             .arg(Conta)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        executar(c.sql, e);
        AbrirParametrosEmpresa();
        EXPECT_EQ(verificar(importar(arquivo, banco)), c.mensagem);
        executar("UPDATE FORMA_PAGAMENTO SET TIPO_BAIXA = 'Financeiro' WHERE EMPRESA = :E", e);
        executar("UPDATE PARSIS SET FORMA_PAGAMENTO_BOLETO = 1 WHERE EMPRESA = :E", e);
        executar("UPDATE CONTA SET FORNECEDOR_DESPESA = 77 WHERE EMPRESA = :E", e);
        AbrirParametrosEmpresa();
    }
    // A title of a discount bordereau settles by the discount's payment form,
    // named where it is chosen.
    executar("INSERT INTO BORDERO (EMPRESA, NUMERO, TIPO_BORDERO) VALUES (:E, 1, 'Desconto Duplicata')", e);
    executar("UPDATE RECEBER SET NUMERO_BORDERO = 1 WHERE EMPRESA = :E", e);
    const char* const ondeDesconto =
        "\"Forma Pagto\" ao lado de \"Descrição da F. P. na Baixa das Dupl. Descontadas\" na aba \"Situação Título "
        "e Forma Pagto\" da aba \"Financeiro\" da tela \"Configurações do Sistema...\"";
    for (const auto& [forma, mensagem] :
         {std::pair{"NULL", QStringLiteral("Forma de pagamento para baixa de títulos em borderô de desconto, não "
                                           "configurada. Acesse as configurações do sistema e configure.\r\rInforme o "
                                           "campo %1.")},
          std::pair{"1", QStringLiteral("Somente é possível utilizar Formas de Pagamento do Tipo \"Contábil\" para "
                                        "títulos em borderô de desconto. Verifique...\r\rEscolha no campo %1 uma forma "
                                        "de pagamento cujo campo \"Tipo de Baixa\" da tela \"Cadastro da Forma de "
                                        "Pagamento...\" seja \"Contábil\".")}}) {
        executar(QStringLiteral("UPDATE PARSIS SET FORMA_PAGAMENTO_DESCONTO_TITULO = %1 WHERE EMPRESA = :E").arg(forma),
                 e);
        AbrirParametrosEmpresa();
        EXPECT_EQ(verificar(importar(arquivo, banco)), mensagem.arg(QString::fromUtf8(ondeDesconto)));
    }
    executar("UPDATE RECEBER SET NUMERO_BORDERO = NULL WHERE EMPRESA = :E", e);

    // Without the switch the fees are not booked, and no supplier is needed.
    executar("UPDATE PARSIS SET GRAVA_DESPESA_BOLETO = '1' WHERE EMPRESA = :E", e);
    executar("UPDATE CONTA SET FORNECEDOR_DESPESA = NULL WHERE EMPRESA = :E", e);
    AbrirParametrosEmpresa();
    const ImportacaoRetorno i = importar(arquivo, banco);
    EXPECT_EQ(verificar(i), "");
    EXPECT_EQ(BaixarRetorno(banco, i, QDateTime(QDate(2025, 10, 7), QTime(9, 0))).baixados, 1);
    EXPECT_EQ(tarifas(), "0|0|0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RETORNO_BOLETO WHERE EMPRESA = :E", e), "1");
}

TEST_P(BaixaRetorno, ExternalBoletoNumbersAreMatchedByTheirDigitsOnlyWhenOn)
{
    // Titles whose boletos another program issued: the number typed on the
    // title, on the return's account.
    const QVariantMap e{{"E", EmpresaAtual}};
    const auto titulo = [&](int numero, const char* boleto) {
        executar(QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, "
                                "VENCIMENTO, VALOR, SALDO, CONTA, NUMERO_BOLETO) VALUES (:E, 'DP', 40, %1, 1, 1, "
                                "'2025-10-01', '2025-11-01', 150.55, 150.55, 7, '%2')")
                     .arg(numero)
                     .arg(QString::fromLatin1(boleto)),
                 e);
    };
    titulo(601, "000.427-X");
    titulo(602, "55/1");
    titulo(603, "5.51");
    const QByteArray arquivo =
        retorno237({{"06", 427, 15055, 15055, 0, 150}, {"06", 551, 15055, 15055, 0, 150}});
    using R = ResultadoDetalheRetorno;
    EXPECT_EQ(resultados(importar(arquivo, banco)), (QList<R>{R::NaoEncontrado, R::NaoEncontrado}));

    executar("UPDATE PARSIS SET UTILIZA_BOLETO_EXTERNO = '2' WHERE EMPRESA = :E", e);
    AbrirParametrosEmpresa();
    const ImportacaoRetorno i = importar(arquivo, banco);
    EXPECT_EQ(resultados(i), (QList<R>{R::Listado, R::Ambiguo}));
    EXPECT_EQ(i.detalhes[0].chave.numero, 601);
    EXPECT_EQ(i.detalhes[0].numeroBoleto, "000.427-X");
    EXPECT_EQ(i.detalhes[0].contaBoleto, 7);
    EXPECT_EQ(BaixarRetorno(banco, i, QDateTime(QDate(2025, 10, 7), QTime(9, 0))).baixados, 1);
    EXPECT_EQ(recebido(601, 1), "1|15055|0|0");
    EXPECT_EQ(recebido(602, 1), "0|0|15055|0");
}

TEST_P(BaixaRetorno, AStoppedRunIsCompletedByReadingTheFileAgainAndTheFeeBookedOnce)
{
    const QList<qint64> n = enviar(903, 3);
    const QByteArray arquivo = retorno237({{"06", n[0], 15055, 15055, 0, 150},
                                           {"06", n[1], 15055, 15055, 0, 150},
                                           {"06", n[2], 15055, 15055, 0, 150}});
    const QDateTime agora(QDate(2025, 10, 7), QTime(10, 0));
    // The database fails as the third title is written.
    AoPassoBaixaRetorno = [](const QString& passo, int linha) {
        if (passo == "titulo" && linha == 4)
            throw std::runtime_error("falha simulada");
    };
    EXPECT_THROW(BaixarRetorno(banco, importar(arquivo, banco), agora), std::runtime_error);
    EXPECT_EQ(recebido(903, 1), "1|15055|0|0");
    EXPECT_EQ(recebido(903, 2), "1|15055|0|0");
    EXPECT_EQ(recebido(903, 3), "0|0|15055|0");
    EXPECT_EQ(tarifas(), "0|0|0");

    // Read again: the third title is listed; now the fee's step fails.
    AoPassoBaixaRetorno = [](const QString& passo, int) {
        if (passo == "tarifa")
            throw std::runtime_error("falha simulada");
    };
    ImportacaoRetorno i = importar(arquivo, banco);
    EXPECT_EQ(i.listados(), 1);
    EXPECT_DOUBLE_EQ(i.tarifasPendentes, 3.0);
    EXPECT_THROW(BaixarRetorno(banco, i, agora), std::runtime_error);
    EXPECT_EQ(recebido(903, 3), "1|15055|0|0");
    EXPECT_EQ(tarifas(), "0|0|0");

    // Read once more: nothing to settle, the fees of all three booked once.
    AoPassoBaixaRetorno = {};
    i = importar(arquivo, banco);
    EXPECT_EQ(i.listados(), 0);
    EXPECT_DOUBLE_EQ(i.tarifasPendentes, 4.5);
    EXPECT_EQ(verificar(i), "");
    const ResultadoBaixaRetorno r = BaixarRetorno(banco, i, agora);
    EXPECT_EQ(r.baixados, 0);
    EXPECT_DOUBLE_EQ(r.tarifas, 4.5);
    EXPECT_EQ(tarifas(), "1|450|450");
    EXPECT_NEAR(saldo(), 3 * 150.55 - 4.5, 1e-9);
    i = importar(arquivo, banco);
    EXPECT_DOUBLE_EQ(i.tarifasPendentes, 0);
    EXPECT_EQ(verificar(i), "Não Existem Boletos Bancários a serem Baixados. Verifique...");
}

TEST_P(BaixaRetorno, TwoStationsSettlingOneFileSettleEachTitleAndTheFeeOnce)
{
    if (engine() != testsupport::Engine::Server)
        GTEST_SKIP() << "stations meet on the server";
    // The station that finds a title held tries again soon, not seconds later.
    PrimeiraEsperaRegistroMs = 20;
    const QList<qint64> n = enviar(904, 4);
    QList<Detalhe237> detalhes;
    for (qint64 x : n)
        detalhes.append({"06", x, 15055, 15055, 0, 150});
    const QByteArray arquivo = retorno237(detalhes);
    const ImportacaoRetorno i = importar(arquivo, banco);
    ASSERT_EQ(i.listados(), 4);
    std::atomic<int> baixados{0};
    const auto resultado = testeparalelo::emParalelo(2, [&](int, const db::Database& conexao) {
        baixados += BaixarRetorno(conexao, i, QDateTime(QDate(2025, 10, 7), QTime(11, 0))).baixados;
    });
    EXPECT_EQ(resultado.falhas, 0);
    EXPECT_EQ(baixados.load(), 4);
    for (int seq = 1; seq <= 4; ++seq)
        EXPECT_EQ(recebido(904, seq), "1|15055|0|0") << seq;
    EXPECT_EQ(tarifas(), "1|600|600");
    EXPECT_NEAR(saldo(), 4 * 150.55 - 6.0, 1e-9);
    EXPECT_EQ(ler("SELECT COUNT(*) || '|' || COUNT(DISTINCT LINHA) FROM IT_RETORNO_BOLETO WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "4|4");
}

TEST_P(BaixaRetorno, ScreenByKeyboardImportsSettlesAndReports)
{
    const QList<qint64> n = enviar(905, 2);
    const QString nome = pasta.filePath("CB061005.RET");
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(retorno237({{"06", n[0], 15055, 15055, 0, 150}, {"06", n[1], 15055, 15255, 350, 150},
                            {"06", 88888, 5000, 5000, 0, 150}, {"03", 88889, 5000, 0, 0, 0, "NF", "2400000000"}}));
    }
    concederAcesso({"Tfrmmov_boleto_retorno"});
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_boleto_retorno tela;
    QStringList itens; // the report's texts, page by page
    std::shared_ptr<const report::Document> documento;
    tela.saidaRelatorio = [&](report::Report& r) {
        documento = r.generate();
        for (const auto& pagina : documento->pages)
            for (const auto& item : pagina.items)
                itens << item.text;
    };
    tela.resize(1366, 768);
    tela.show();
    QTest::qWait(20);
    ASSERT_EQ(QApplication::focusWidget(), tela.edtarquivo);

    // An empty name is refused; then the file typed, Enter to "Importar", Space.
    dialogos.answerOk();
    QTest::keyClick(tela.edtarquivo, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela.btnimportar);
    QTest::keyClick(tela.btnimportar, Qt::Key_Space);
    EXPECT_EQ(dialogos.lastText(), "Arquivo de Retorno da Remessa dos Boletos não Informado. Verifique...");
    ASSERT_EQ(QApplication::focusWidget(), tela.edtarquivo);
    dialogos.clear();
    dialogos.answerOk(); // the not-found list
    QTest::keyClicks(tela.edtarquivo, "\"" + nome + "\"");
    QTest::keyClick(tela.edtarquivo, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela.btnimportar);
    QTest::keyClick(tela.btnimportar, Qt::Key_Space);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.lastText().startsWith("Existem Boletos no Arquivo de Retorno da Remessa que Não foram "
                                               "Encontrados no Sistema Conforme Abaixo: "));
    EXPECT_EQ(tela.lbbanco->text(), "237 - BRADESCO");
    EXPECT_EQ(tela.lbagencia->text(), "1234");
    EXPECT_EQ(tela.edtconta_baixa->text(), "7");
    EXPECT_EQ(tela.edttotal->text(), "303,10");
    EXPECT_EQ(tela.modelo->rowCount(), 2);
    EXPECT_EQ(tela.modelo->index(1, 12).data().toString(), "2,00");

    // From the grid, Tab to "Baixar" and Space; "Sim" to the question.
    // The focus comes back once the progress window has gone.
    const auto foco = [](QWidget* w) {
        for (int i = 0; i < 100 && QApplication::focusWidget() != w; ++i)
            QTest::qWait(10);
        return QApplication::focusWidget();
    };
    ASSERT_EQ(foco(tela.dbboletos), tela.dbboletos);
    QTest::keyClick(tela.dbboletos, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tela.btnbaixar);
    dialogos.answer(ui::Button::Yes);
    QTest::keyClick(tela.btnbaixar, Qt::Key_Space);
    EXPECT_EQ(dialogos.lastText(), "Desejas Realmente Baixar os Titulos a Receber ?");
    EXPECT_EQ(recebido(905, 1), "1|15055|0|0");
    EXPECT_EQ(recebido(905, 2), "1|15255|0|200");
    EXPECT_EQ(tarifas(), "1|300|300"); // the fees of the two settled titles
    // The report: settled first, then what was not found, with their totals.
    const QString texto = itens.join(QLatin1Char('\n'));
    ASSERT_GE(itens.indexOf("Baixado"), 0) << texto.toStdString();
    EXPECT_LT(itens.indexOf("Baixado"), itens.indexOf("Não Encontrado"));
    EXPECT_TRUE(itens.contains("NF 905 / 2")) << texto.toStdString();
    EXPECT_TRUE(itens.contains("303,10")) << texto.toStdString(); // settled: 150.55 + 152.55
    EXPECT_TRUE(texto.contains("Títulos Baixados ==> 2   Recusados ==> 0   Total Baixado ==> 303,10   Tarifas ==> "
                               "3,00 (TR Nº 1)"))
        << texto.toStdString();
    // A refused entry's long reason wraps over lines of its column, and no
    // text of the report runs past the page's right margin.
    const QString motivo = "03-Entrada Rejeitada: 24 - Data da emissão inválida";
    const qsizetype inicio = itens.indexOf(QRegularExpression("^03-Entrada.*"));
    ASSERT_GE(inicio, 0) << texto.toStdString();
    QStringList linhasMotivo;
    while (linhasMotivo.join(' ').size() < motivo.size() && inicio + linhasMotivo.size() < itens.size())
        linhasMotivo << itens.at(inicio + linhasMotivo.size());
    EXPECT_EQ(linhasMotivo.join(' '), motivo);
    EXPECT_GT(linhasMotivo.size(), 1);
    auto medida = report::makeMeasurer(false);
    const double direita = documento->pageSize.width() - documento->margins.right();
    for (const auto& pagina : documento->pages)
        for (const auto& item : pagina.items) {
            if (item.type != report::Item::Text)
                continue;
            const double largura = medida->width(documento->fonts.at(item.font), item.text);
            const bool aDireita = (item.alignment & Qt::AlignRight) != 0;
            const double fim = aDireita ? item.x + item.w : item.x + largura;
            EXPECT_LE(fim, direita + 0.5) << item.text.toStdString();
        }
    // "Limpar" ran: ready for the next file.
    EXPECT_EQ(tela.modelo->rowCount(), 0);
    EXPECT_EQ(tela.edtarquivo->text(), "");
    EXPECT_EQ(foco(tela.edtarquivo), tela.edtarquivo);
}

KELMARIS_ON_BOTH_ENGINES(BaixaRetorno);
