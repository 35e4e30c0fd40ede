// The month's entries, bills, inventories and electronic payments in the
// SPED Fiscal file on both engines: each month checked by the layout
// validator, then the lines each rule gives.
#include "fiscal_books/leitor_entradas.h"
#include "fiscal_books/sped_fiscal.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <tuple>

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SpedEntradas : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        natureza("1101", "Compra para industrialização", true);
        natureza("1949", "Outra entrada", false);
        natureza("1253", "Compra de energia elétrica", true);
        natureza("1352", "Aquisição de serviço de transporte", true);
        natureza("1303", "Aquisição de serviço de comunicação", true);
        executar(QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG, PAIS, CIDADE, ENDERECO, "
                                "NUMERO_ENDERECO, BAIRRO, PARTICIPANTE_SPED_FISCAL) VALUES (:E, 1, 'Fornecedora Sul Ltda', "
                                "'11.444.777/0001-61', '251.111.222', 1058, 4205407, 'Rua Felipe Schmidt', '9', 'Centro', 2001)"),
                 {{"E", EmpresaAtual}});
        executar(QStringLiteral("INSERT INTO LEGISLACAO (EMPRESA, CADASTRO, DESCRICAO, OBSERVACAO) VALUES (:E, 3, 'Diferimento', "
                                ":T)"),
                 {{"E", EmpresaAtual}, {"T", QStringLiteral("ICMS diferido\r\nconforme o regulamento")}});
        executar(QStringLiteral("INSERT INTO OBSERVACAO_LANCAMENTO_FISCAL (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 7, "
                                "'Crédito de ICMS ajustado')"),
                 {{"E", EmpresaAtual}});
    }

    struct ItemE {
        QVariant materia = 10;
        QString descricao = QStringLiteral("Parafuso");
        QString unidade = QStringLiteral("UN");
        double quantidade = 1, total = 100;
        QString cst = QStringLiteral("000");
        QString natureza = QStringLiteral("1101");
        double aliquota = 12, base = 100, icms = 12;
        double aliqSt = 0, baseSt = 0, st = 0;
        double aliqIpi = 0, baseIpi = 0, ipi = 0;
        QString cstIpi = QStringLiteral("49");
        QString periodoIpi = QStringLiteral("Mensal");
        double desconto = 0;
    };
    struct Entrada {
        int numero = 1;
        QString tipo = QStringLiteral("Compra");
        QString modelo = QStringLiteral("55");
        int situacao = 0;
        int nota = 100;
        QString fatura;
        double stCabecalho = 0;
        // Header of the bills.
        QString natureza = QStringLiteral("1949");
        double aliquota = 0, base = 0, icms = 0, pis = 0, cofins = 0, total = 0;
        QString tributo = QStringLiteral("000");
        QVariant observacao;
        std::vector<ItemE> itens;
        std::vector<std::pair<QDate, double>> vencimentos;
        std::vector<int> legislacoes;
        std::vector<int> referenciadas; // own invoices of series 1
    };

    void entrada(const Entrada& e)
    {
        double total = e.total, produtos = 0;
        for (const ItemE& i : e.itens) {
            total += i.total + i.st + i.ipi - i.desconto;
            produtos += i.total;
        }
        total += e.stCabecalho;
        const QDate emissao(2024, 3, 8);
        executar(QStringLiteral(
                     "INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, RECEBIMENTO, SERIE, NOTA, NUMERO_FATURA, "
                     "STATUS, TIPO_NOTA_FISCAL, MODELO_DOCUMENTO_FISCAL, SITUACAO_DOCUMENTO_FISCAL, IDENTIFICACAO_XML, TOTAL, "
                     "TOTAL_PRODUTO, VALOR_DESCONTO, VALOR_DESPESA, VALOR_FRETE, VALOR_SUBSTITUICAO, BASE_SUBSTITUICAO, "
                     "MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO, NATUREZA, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, VALOR_PIS, "
                     "VALOR_COFINS, TRIBUTO_ICMS, OBSERVACAO_LANCAMENTO_FISCAL, PLANO_CONTAS, CIDADE_INICIO_CTE, CIDADE_FIM_CTE, "
                     "VALOR_NAO_TRIBUTADO) VALUES (:E, :N, 1, :EM, :REC, '1', :NOTA, :FAT, :ST, :TIPO, :MOD, :SIT, :XML, :T, :P, "
                     "0, 0, 0, :STC, 0, :E, :E, :NAT, :AL, :B, :I, :PIS, :COF, :TRIB, :OBS, NULL, 4205407, 4314902, 0)"),
                 {{"E", EmpresaAtual}, {"N", e.numero}, {"EM", QDateTime(emissao, QTime(9, 0))},
                  {"REC", QDateTime(QDate(2024, 3, 10), QTime(14, 0))}, {"NOTA", e.nota}, {"FAT", e.fatura},
                  {"ST", QStringLiteral("Lançada")}, {"TIPO", e.tipo}, {"MOD", e.modelo}, {"SIT", e.situacao},
                  {"XML", e.modelo == QLatin1String("55") ? ChaveAcesso::Mascarada(chave(1, e.nota, emissao)) : QString()},
                  {"T", os::roundHalfAway(total, 2)}, {"P", produtos}, {"STC", e.stCabecalho}, {"NAT", e.natureza},
                  {"AL", e.aliquota}, {"B", e.base}, {"I", e.icms}, {"PIS", e.pis}, {"COF", e.cofins}, {"TRIB", e.tributo},
                  {"OBS", e.observacao}});
        int seq = 0;
        for (const ItemE& i : e.itens)
            executar(QStringLiteral(
                         "INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, "
                         "DESCONTO, VALOR_DESCONTO_RATEADO, VALOR_FRETE_RATEADO, VALOR_DESPESA_RATEADO, MOVIMENTA_ESTOQUE, "
                         "TRIBUTO_ICMS, NATUREZA_OPERACAO, ICMS, BASE_ICMS, VALOR_ICMS, SUBSTITUICAO, BASE_SUBSTITUICAO, "
                         "VALOR_SUBSTITUICAO, INDICADOR_PERIODO_APURACAO_IPI, TRIBUTO_IPI, IPI, BASE_IPI, VALOR_IPI, TRIBUTO_PIS, "
                         "ALIQUOTA_PIS, BASE_PIS, VALOR_PIS, TRIBUTO_COFINS, ALIQUOTA_COFINS, BASE_COFINS, VALOR_COFINS) "
                         "VALUES (:E, :N, :SEQ, :MP, :D, :U, :Q, :T, :DESC, 0, 0, 0, '2', :CST, :NAT, :AL, :B, :I, :ALST, :BST, "
                         ":STV, :PIPI, :CIPI, :AIPI, :BIPI, :IPI, '70', 0, 0, 0, '70', 0, 0, 0)"),
                     {{"E", EmpresaAtual}, {"N", e.numero}, {"SEQ", ++seq}, {"MP", i.materia}, {"D", i.descricao},
                      {"U", i.unidade}, {"Q", i.quantidade}, {"T", i.total}, {"DESC", i.desconto}, {"CST", i.cst},
                      {"NAT", i.natureza}, {"AL", i.aliquota}, {"B", i.base}, {"I", i.icms}, {"ALST", i.aliqSt},
                      {"BST", i.baseSt}, {"STV", i.st}, {"PIPI", i.periodoIpi}, {"CIPI", i.cstIpi}, {"AIPI", i.aliqIpi}, {"BIPI", i.baseIpi}, {"IPI", i.ipi}});
        seq = 0;
        for (const auto& [vencimento, valor] : e.vencimentos)
            executar(QStringLiteral("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, VENCIMENTO, VALOR) "
                                    "VALUES (:E, :N, :S, :V, :VL)"),
                     {{"E", EmpresaAtual}, {"N", e.numero}, {"S", ++seq}, {"V", QDateTime(vencimento, QTime(0, 0))}, {"VL", valor}});
        seq = 0;
        for (int l : e.legislacoes)
            executar(QStringLiteral("INSERT INTO IT_ENTRADA_LEGISLACAO (EMPRESA, NUMERO, SEQ, LEGISLACAO) VALUES (:E, :N, :S, :L)"),
                     {{"E", EmpresaAtual}, {"N", e.numero}, {"S", ++seq}, {"L", l}});
        seq = 0;
        for (int r : e.referenciadas)
            executar(QStringLiteral("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, "
                                    "NUMERO_NOTA_FISCAL) VALUES (:E, :N, :S, 1, :R)"),
                     {{"E", EmpresaAtual}, {"N", e.numero}, {"S", ++seq}, {"R", r}});
    }

    void inventario(int numero, const QDate& inicial, const QDate& final_, const std::vector<std::tuple<int, double, double, double>>& itens)
    {
        executar(QStringLiteral("INSERT INTO INVENTARIO (EMPRESA, NUMERO, DATA_INICIAL, DATA_FINAL) VALUES (:E, :N, :I, :F)"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"I", inicial}, {"F", final_}});
        int seq = 0;
        for (const auto& [produto, quantidade, custo, total] : itens)
            executar(QStringLiteral("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL) "
                                    "VALUES (:E, :N, :S, :P, :Q, :C, :T)"),
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", ++seq}, {"P", produto}, {"Q", quantidade}, {"C", custo},
                      {"T", total}});
    }

    QByteArray gerar(const OpcoesSpedFiscal& o, bool validar = true)
    {
        const QByteArray b = conteudo(GerarArquivoSpedFiscal(banco, o).arquivo);
        if (validar) {
            const auto achados = validador::ValidarEfdIcmsIpi(b);
            EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
        }
        return b;
    }
};

TEST_P(SpedEntradas, NotasDeEntradaNoBlocoC)
{
    Entrada compra; // x20 reduction and a deferral (x51), a legal text, a remark, instalments of an NF-e
    compra.numero = 1;
    compra.nota = 345;
    compra.observacao = 7;
    compra.legislacoes = {3, 3};
    compra.vencimentos = {{QDate(2024, 4, 8), 75}, {QDate(2024, 5, 8), 75}};
    ItemE reduzido;
    reduzido.cst = QStringLiteral("020");
    reduzido.base = 80;
    reduzido.icms = 9.6;
    ItemE diferido;
    diferido.cst = QStringLiteral("051");
    diferido.total = 50;
    diferido.base = 50;
    diferido.icms = 6;
    compra.itens = {reduzido, diferido};
    entrada(compra);

    Entrada telefone; // paper telephone bill numbered by its invoice, a typed item, instalments
    telefone.numero = 2;
    telefone.tipo = QStringLiteral("Telefone");
    telefone.modelo = QStringLiteral("01");
    telefone.nota = 999;
    telefone.fatura = QStringLiteral("00012345");
    ItemE servico;
    servico.materia = QVariant();
    servico.descricao = QStringLiteral("Serviço de telefonia fixa");
    servico.natureza = QStringLiteral("1949");
    servico.total = 60;
    telefone.itens = {servico};
    telefone.vencimentos = {{QDate(2024, 4, 10), 30}, {QDate(2024, 5, 10), 30}};
    entrada(telefone);

    Entrada st; // ST retained by the supplier, not credited: 110 on the header, 100 reported
    st.numero = 3;
    st.modelo = QStringLiteral("01");
    st.nota = 77;
    st.stCabecalho = 10;
    ItemE semCredito;
    semCredito.natureza = QStringLiteral("1949");
    semCredito.cst = QStringLiteral("060");
    st.itens = {semCredito};
    entrada(st);

    nota(5, QDate(2024, 2, 20), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {Item{}});
    Entrada devolucao; // a referenced invoice without legal text
    devolucao.numero = 4;
    devolucao.nota = 88;
    devolucao.referenciadas = {5};
    devolucao.itens = {ItemE{}};
    entrada(devolucao);

    Entrada cancelada;
    cancelada.numero = 5;
    cancelada.nota = 89;
    cancelada.situacao = 2;
    cancelada.itens = {ItemE{}};
    entrada(cancelada);

    Entrada energiaSemCredito;
    energiaSemCredito.numero = 6;
    energiaSemCredito.tipo = QStringLiteral("Energia Elétrica");
    energiaSemCredito.modelo = QStringLiteral("06");
    energiaSemCredito.nota = 5512;
    energiaSemCredito.total = 300;
    energiaSemCredito.aliquota = 17;
    energiaSemCredito.base = 300;
    energiaSemCredito.icms = 51;
    entrada(energiaSemCredito);
    Entrada energia = energiaSemCredito;
    energia.numero = 7;
    energia.nota = 5513;
    energia.natureza = QStringLiteral("1253");
    energia.total = 250;
    energia.base = 200;
    energia.icms = 34;
    energia.legislacoes = {3};
    entrada(energia);

    const QByteArray b = gerar(marco());
    const auto c100 = linhasDe(b, "C100");
    ASSERT_EQ(c100.size(), 5u); // the invoice of February is only referenced
    const struct {
        int linha;
        const char* documento;
        const char* valor;       // VL_DOC
        const char* abatimento;  // VL_ABAT_NT
        const char* base;        // VL_BC_ICMS
    } casos[] = {{0, "345", "150,00", "0,00", "130,00"}, {1, "12345", "60,00", "0,00", "0,00"},
                 {2, "77", "100,00", "0,00", "0,00"}, {3, "88", "100,00", "0,00", "100,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QStringList& l = c100[c.linha];
        EXPECT_EQ(l[1], QStringLiteral("0"));
        EXPECT_EQ(l[3], QStringLiteral("2001"));
        EXPECT_EQ(l[7], QString::fromLatin1(c.documento));
        EXPECT_EQ(l[11], QString::fromLatin1(c.valor));
        EXPECT_EQ(l[14], QString::fromLatin1(c.abatimento));
        EXPECT_EQ(l[20], QString::fromLatin1(c.base));
    }
    // Cancelled: the short form.
    EXPECT_EQ(c100[4].mid(1, 7).join(QLatin1Char('|')), QStringLiteral("0|1||55|02|1|89"));
    EXPECT_TRUE(c100[4].mid(9).join(QString()).isEmpty());
    // One C110 per legal text, cleaned; the referenced invoice under "REF".
    EXPECT_TRUE(b.contains("|C110|3|ICMS DIFERIDO CONFORME O REGULAMENTO|\r\n|C170|1|10|"));
    EXPECT_TRUE(b.contains("|C110|REF||\r\n|C113|1|0|1001|55|1||5|20022024|" + chave(1, 5, QDate(2024, 2, 20)).toLatin1() + "|"));
    EXPECT_TRUE(b.contains("|0450|3|ICMS DIFERIDO CONFORME O REGULAMENTO|\r\n|0450|REF|DOCUMENTO REFERENCIADO|"));
    EXPECT_TRUE(b.contains("|0460|7|CREDITO DE ICMS AJUSTADO|"));
    EXPECT_TRUE(b.contains("|C195|7|CREDITO DE ICMS AJUSTADO|"));
    // Instalments only on the paper invoice bought on credit.
    EXPECT_EQ(linhasDe(b, "C140").size(), 1u);
    EXPECT_TRUE(b.contains("|C140|1|00|DUPLICATA|999|2|60,00|\r\n|C141|1|10042024|30,00|\r\n|C141|2|10052024|30,00|"));
    // The reduction of x20, none for the deferral.
    EXPECT_TRUE(b.contains("|C190|020|1101|12,00|100,00|80,00|9,60|0,00|0,00|20,00|0,00||"));
    EXPECT_TRUE(b.contains("|C190|051|1101|12,00|50,00|50,00|6,00|0,00|0,00|0,00|0,00||"));
    // A typed item has a code of its own, listed as type 99.
    EXPECT_TRUE(b.contains("|C170|1|DESP2-1|SERVICO DE TELEFONIA FIXA|1,000|UN|60,00|"));
    EXPECT_TRUE(b.contains("|0200|DESP2-1|SERVICO DE TELEFONIA FIXA|||UN|99|"));
    EXPECT_TRUE(b.contains("|0400|1101|COMPRA PARA INDUSTRIALIZACAO|"));
    EXPECT_TRUE(b.contains("|0400|1949|OUTRA ENTRADA|"));
    EXPECT_TRUE(b.contains("|0150|2001|FORNECEDORA SUL LTDA|1058|11444777000161||251111222|4205407||RUA FELIPE SCHMIDT|9||CENTRO|"));
    // Electricity: nothing credited without the nature's credit; the non-taxed part with it.
    const auto c500 = linhasDe(b, "C500");
    ASSERT_EQ(c500.size(), 2u);
    EXPECT_EQ(c500[0].mid(12, 11).join(QLatin1Char('|')), QStringLiteral("300,00|0,00|300,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"));
    EXPECT_EQ(c500[1].mid(12, 11).join(QLatin1Char('|')), QStringLiteral("250,00|0,00|250,00|50,00|0,00|0,00|200,00|34,00|0,00|0,00|3"));
    EXPECT_TRUE(b.contains("|C590|000|1949|0,00|300,00|0,00|0,00|0,00|0,00|0,00||\r\n"));
    EXPECT_TRUE(b.contains("|C590|000|1253|17,00|250,00|200,00|34,00|0,00|0,00|50,00||\r\n"));
    // C990 counts C001 and every C line.
    int linhasC = 0;
    for (const QByteArray& l : b.split('\n'))
        linhasC += l.startsWith("|C") ? 1 : 0;
    EXPECT_TRUE(b.contains("|C990|" + QByteArray::number(linhasC) + "|"));
}

// An entry's items state their IPI period whether or not they carry an IPI
// situation; the quantity bases and per-unit rates stay zero.
TEST_P(SpedEntradas, C170DeEntradaComOPeriodoDoIpi)
{
    Entrada compra;
    ItemE semIpiMensal;
    semIpiMensal.cstIpi.clear();
    ItemE semIpiDecendial = semIpiMensal;
    semIpiDecendial.periodoIpi = QStringLiteral("Decendial");
    ItemE comIpi;
    compra.itens = {semIpiMensal, semIpiDecendial, comIpi};
    entrada(compra);
    const auto c170 = linhasDe(gerar(marco()), "C170");
    ASSERT_EQ(c170.size(), 3u);
    const char* periodos[] = {"0", "1", "0"};
    const char* situacoes[] = {"", "", "49"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(c170[k].join(QLatin1Char('|')).toStdString());
        // Field n of the record is at n - 1.
        EXPECT_EQ(c170[k][18], QString::fromLatin1(periodos[k]));
        EXPECT_EQ(c170[k][19], QString::fromLatin1(situacoes[k]));
        for (int campo : {28, 29, 34, 35})
            EXPECT_EQ(c170[k][campo - 1], QStringLiteral("0,00")) << campo;
    }
}

TEST_P(SpedEntradas, BlocoDDeTransporteEComunicacao)
{
    const struct {
        const char* caso;
        std::vector<Entrada> entradas;
        const char* d001;
        size_t d100, d500;
    } casos[] = {
        {"nada", {}, "1", 0, 0},
        {"só telefone", {[] { Entrada e; e.tipo = QStringLiteral("Telefone"); e.modelo = QStringLiteral("22"); e.nota = 4455;
                               e.total = 150; e.natureza = QStringLiteral("1303"); e.pis = 0; e.cofins = 1.5; e.tributo = QStringLiteral("090");
                               return e; }()},
         "0", 0, 1},
        {"CT-e com crédito e alíquota 0",
         {[] { Entrada e; e.tipo = QStringLiteral("Conhecimento Frete"); e.modelo = QStringLiteral("57"); e.nota = 900;
               e.total = 80; e.natureza = QStringLiteral("1352"); e.base = 80; e.icms = 9.6; return e; }(),
          [] { Entrada e; e.numero = 2; e.tipo = QStringLiteral("Conhecimento Frete"); e.modelo = QStringLiteral("57"); e.nota = 901;
               e.total = 90; e.natureza = QStringLiteral("1352"); e.aliquota = 12; e.base = 90; e.icms = 10.8; return e; }()},
         "0", 2, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executar(QStringLiteral("DELETE FROM ENTRADA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
        for (const Entrada& e : c.entradas)
            entrada(e);
        OpcoesSpedFiscal o = marco();
        // A CT-e key of the supplier: the access key of an NF-e with model 57.
        executar(QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = :X WHERE EMPRESA = :E AND NOTA = 900"),
                 {{"E", EmpresaAtual}, {"X", [] { DadosChaveAcessoNfe d; d.codigoUf = 42; d.emissao = QDate(2024, 3, 8);
                             d.cnpj = QStringLiteral("11444777000161"); d.modelo = QStringLiteral("57"); d.serie = 1;
                             d.numero = 900; d.codigoNumerico = 1; return ChaveAcesso::Mascarada(ChaveAcessoNfe(d)); }()}});
        executar(QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = :X WHERE EMPRESA = :E AND NOTA = 901"),
                 {{"E", EmpresaAtual}, {"X", [] { DadosChaveAcessoNfe d; d.codigoUf = 42; d.emissao = QDate(2024, 3, 8);
                             d.cnpj = QStringLiteral("11444777000161"); d.modelo = QStringLiteral("57"); d.serie = 1;
                             d.numero = 901; d.codigoNumerico = 1; return ChaveAcesso::Mascarada(ChaveAcessoNfe(d)); }()}});
        const QByteArray b = gerar(o);
        EXPECT_EQ(linhasDe(b, "D001").at(0).at(1), QString::fromLatin1(c.d001));
        EXPECT_EQ(linhasDe(b, "D100").size(), c.d100);
        EXPECT_EQ(linhasDe(b, "D190").size(), c.d100);
        EXPECT_EQ(linhasDe(b, "D500").size(), c.d500);
        EXPECT_EQ(linhasDe(b, "D590").size(), c.d500);
        EXPECT_EQ(linhasDe(b, "D990").at(0).at(1).toInt(), 2 + 2 * static_cast<int>(c.d100 + c.d500));
        // Every analytic record right after its document.
        const QList<QByteArray> l = b.split('\n');
        for (int i = 0; i < l.size(); ++i) {
            if (l[i].startsWith("|D100|"))
                EXPECT_TRUE(l[i + 1].startsWith("|D190|"));
            if (l[i].startsWith("|D500|"))
                EXPECT_TRUE(l[i + 1].startsWith("|D590|"));
        }
    }
    // The last case: the CT-e at rate 0 credits nothing; the other its ICMS.
    const QByteArray b = gerar(marco());
    const auto d100 = linhasDe(b, "D100");
    ASSERT_EQ(d100.size(), 2u);
    EXPECT_EQ(d100[0][12], QStringLiteral("0"));
    EXPECT_EQ(d100[0].mid(14, 7).join(QLatin1Char('|')), QStringLiteral("80,00|0,00|0|80,00|0,00|0,00|0,00"));
    EXPECT_EQ(d100[1].mid(17, 3).join(QLatin1Char('|')), QStringLiteral("90,00|90,00|10,80"));
    EXPECT_EQ(d100[0].mid(23).join(QLatin1Char('|')), QStringLiteral("4205407|4314902"));
    EXPECT_TRUE(b.contains("|D190|000|1352|0,00|80,00|0,00|0,00|0,00||\r\n"));
    EXPECT_TRUE(b.contains("|D190|000|1352|12,00|90,00|90,00|10,80|0,00||\r\n"));
}

TEST_P(SpedEntradas, TelefoneDeComunicacao)
{
    Entrada e;
    e.tipo = QStringLiteral("Telefone");
    e.modelo = QStringLiteral("22");
    e.nota = 4455;
    e.total = 150;
    e.natureza = QStringLiteral("1303");
    e.cofins = 1.5;
    e.tributo = QStringLiteral("090");
    entrada(e);
    const QByteArray b = gerar(marco());
    EXPECT_TRUE(b.contains("|D001|0|\r\n|D500|0|1|2001|22|00|1||4455|08032024|10032024|150,00|0,00|150,00|0,00|0,00|0,00|"
                           "0,00|0,00||0,00|1,50||1|\r\n|D590|090|1303|0,00|150,00|0,00|0,00|0,00|0,00|0,00||\r\n|D990|4|"));
}

TEST_P(SpedEntradas, InventarioNoBlocoH)
{
    inventario(1, QDate(2024, 1, 1), QDate(2024, 3, 31), {{20, 12.3456, 10, 123.46}, {10, 2, 1.5, 3}, {30, 1, 0.333333, 0.33}});
    inventario(2, QDate(2024, 1, 1), QDate(2024, 3, 31), {{10, 0, 0, 0}});
    {
        const QByteArray b = gerar(marco());
        EXPECT_TRUE(b.contains("|H001|1|\r\n|H990|2|\r\n"));
    }
    OpcoesSpedFiscal o = marco();
    o.listarInventario = true;
    o.numeroInventario = 1;
    const QByteArray b = gerar(o);
    // By product code; each value from the quantity and cost written; the total their sum.
    EXPECT_TRUE(b.contains("|H001|0|\r\n|H005|31032024|126,79|01|\r\n"
                           "|H010|10|UN|2,000|1,500000|3,00|0||||3,00|\r\n"
                           "|H010|20|UN|12,346|10,000000|123,46|0||||123,46|\r\n"
                           "|H010|30|KG|1,000|0,333333|0,33|0||||0,33|\r\n|H990|6|"));
    EXPECT_TRUE(b.contains("|0200|30|ARRUELA LISA|||KG|04|73182200|"));
    o.numeroInventario = 2;
    const QByteArray zero = gerar(o);
    EXPECT_TRUE(zero.contains("|H005|31032024|0,00|01|\r\n|H990|3|"));
}

TEST_P(SpedEntradas, BlocoKDoInventarioDoPeriodo)
{
    executar(QStringLiteral("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = 7 WHERE EMPRESA = :E AND CADASTRO = 20"), {{"E", EmpresaAtual}});
    produto(40, "Chapa de aço", "KG", "7208.51.00", 1);
    produto(50, "Bem do ativo", "UN", "8462.10.00", 8);
    inventario(3, QDate(2024, 3, 1), QDate(2024, 3, 31), {{10, 1, 1, 1}});
    inventario(4, QDate(2024, 3, 1), QDate(2024, 3, 31), {{30, 12.3456, 1, 12.35}, {20, 5, 1, 5}, {40, 2, 1, 2}, {10, 3, 1, 3}, {50, 1, 1, 1}});
    inventario(5, QDate(2024, 2, 1), QDate(2024, 3, 31), {{10, 9, 1, 9}});
    OpcoesSpedFiscal o = marco();
    o.blocoK = true;
    const QByteArray b = gerar(o);
    // The higher number of the two that cover the month; types 7 and 8 left
    // out; the inventory's order; quantities with two decimals (12,3456 is 12,35).
    EXPECT_TRUE(b.contains("|K001|0|\r\n|K010|2|\r\n|K100|01032024|31032024|\r\n|K200|31032024|30|12,35|0||\r\n"
                           "|K200|31032024|40|2,00|0||\r\n|K200|31032024|10|3,00|0||\r\n|K990|7|"));
    EXPECT_TRUE(b.contains("|0200|40|CHAPA DE ACO|"));
    EXPECT_FALSE(b.contains("|0200|50|"));
    o.ordenarPorTipoItem = true;
    executar(QStringLiteral("UPDATE PARSIS SET INDICADOR_LEIAUTE_BLOCO_K = '1' WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
    const QByteArray porTipo = gerar(o);
    EXPECT_TRUE(porTipo.contains("|K010|1|\r\n|K100|01032024|31032024|\r\n|K200|31032024|10|3,00|0||\r\n"
                                 "|K200|31032024|40|2,00|0||\r\n|K200|31032024|30|12,35|0||\r\n"));
}

TEST_P(SpedEntradas, PagamentosEletronicosNoBloco1)
{
    cliente(3, "Adquirente Cartões S.A.", "11.222.333/0001-81", "", 3003);
    cliente(4, "Banco Digital S.A.", "12.345.678/0001-95", "", 3004);
    executar(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, FORMA_PAGAMENTO_ELETRONICA, "
                            "INTERMEDIADOR_PAGTO_ELETRONICO) VALUES (:E, 1, 'Cartão', '2', 3)"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, FORMA_PAGAMENTO_ELETRONICA) "
                            "VALUES (:E, 2, 'Pix', '2')"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, FORMA_PAGAMENTO_ELETRONICA, "
                            "INTERMEDIADOR_PAGTO_ELETRONICO) VALUES (:E, 1, 'Conta digital', '2', 4)"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, INTERMEDIADOR_PAGTO_ELETRONICO) "
                            "VALUES (:E, 2, 'Conta do adquirente', 3)"),
             {{"E", EmpresaAtual}});
    const struct {
        int forma, conta;
        double valor;
    } recebimentos[] = {{1, 1, 100}, {1, 2, 50.5}, {2, 1, 20}, {2, 2, 7}};
    int item = 0;
    for (const auto& r : recebimentos)
        executar(QStringLiteral("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, FORMA_PAGAMENTO, "
                                "DATA, VALOR, CONTA) VALUES (:E, 'DP', 1, 1, 1, 1, :I, :F, :D, :V, :C)"),
                 {{"E", EmpresaAtual}, {"I", ++item}, {"F", r.forma}, {"D", QDateTime(QDate(2024, 3, 15), QTime(10, 0))},
                  {"V", r.valor}, {"C", r.conta}});
    // The method's intermediary first, the account's otherwise; one line per written code
    // (3003: 100 + 50,50 by the card, 7 by the account of the card's intermediary).
    const QByteArray b = gerar(marco());
    EXPECT_TRUE(b.contains("|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|\r\n|1601|3003||157,50|0|0|\r\n|1601|3004||20,00|0|0|\r\n|1990|5|"))
        << b.mid(b.indexOf("|1001|")).toStdString();
    EXPECT_TRUE(b.contains("|0150|3003|ADQUIRENTE CARTOES S.A.|"));
    // A settlement through the account with no intermediary at all is listed before writing.
    executar(QStringLiteral("UPDATE CONTA SET INTERMEDIADOR_PAGTO_ELETRONICO = NULL WHERE EMPRESA = :E AND CADASTRO = 2"), {{"E", EmpresaAtual}});
    EXPECT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.join(QLatin1Char('\n')).contains(QStringLiteral("sem intermediador")));
}

// An unknown inventory (H005 without its date) and items listed under
// motives 02-05 whose product has no ICMS situation for their H020 are
// refused; a month without its block K inventory is only a notice, and its
// block K passes the layout.
TEST_P(SpedEntradas, PreVerificacaoDoInventarioEDoBlocoK)
{
    OpcoesSpedFiscal o = marco();
    o.listarInventario = true;
    o.numeroInventario = 9;
    o.motivoInventario = 2;
    o.blocoK = true;
    const VerificacaoSpedFiscal v = VerificarDadosSpedFiscal(banco, o);
    EXPECT_EQ(v.problemas, QStringList{QStringLiteral("Inventário Nº 9 não encontrado. Verifique...")})
        << v.problemas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(v.avisos, QStringList{QStringLiteral("Bloco K - O Inventário não foi gerado. Verifique...")});
    inventario(9, QDate(2024, 1, 1), QDate(2024, 3, 31), {{10, 1, 1, 1}});
    const QStringList p = VerificarDadosSpedFiscal(banco, o).problemas;
    ASSERT_EQ(p.size(), 1) << p.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p[0], QStringLiteral("Produto 10 - Parafuso sextavado 3/8\" sem situação tributária do ICMS (registro H020 do "
                                   "inventário)."));
    o.motivoInventario = 1;
    EXPECT_TRUE(VerificarDadosSpedFiscal(banco, o).problemas.isEmpty()) << VerificarDadosSpedFiscal(banco, o).problemas.join(QLatin1Char('\n')).toStdString();
    const QByteArray b = gerar(o);
    EXPECT_TRUE(b.contains("|K001|0|\r\n|K010|2|\r\n|K100|01032024|31032024|\r\n|K990|4|\r\n")) << b.toStdString();
}

// An inventory written without items (none, or a zero total) generates under
// every motive, the motive in its H005.
TEST_P(SpedEntradas, MotivosDoInventarioSemItensListados)
{
    inventario(6, QDate(2024, 3, 1), QDate(2024, 3, 20), {});
    inventario(7, QDate(2024, 3, 1), QDate(2024, 3, 20), {{10, 0, 0, 0}, {20, 0, 1.5, 0}});
    for (int numeroInventario : {6, 7})
        for (int motivo = 1; motivo <= 5; ++motivo) {
            OpcoesSpedFiscal o = marco();
            o.listarInventario = true;
            o.numeroInventario = numeroInventario;
            o.motivoInventario = motivo;
            const VerificacaoSpedFiscal v = VerificarDadosSpedFiscal(banco, o);
            EXPECT_TRUE(v.problemas.isEmpty()) << numeroInventario << "/" << motivo << ": "
                                               << v.problemas.join(QLatin1Char('\n')).toStdString();
            const QByteArray b = gerar(o);
            EXPECT_TRUE(b.contains(QStringLiteral("|H001|0|\r\n|H005|20032024|0,00|%1|\r\n|H990|3|\r\n")
                                       .arg(motivo, 2, 10, QLatin1Char('0'))
                                       .toLatin1()))
                << numeroInventario << "/" << motivo;
        }
}

// Motives 02 to 05 follow each H010 with its H020: the product's ICMS
// situation, the item value as base and the product's rate on it.
TEST_P(SpedEntradas, MotivosDoInventarioComItensLevamOH020)
{
    executar(QStringLiteral("UPDATE PRODUTO SET TRIBUTO = '000' WHERE EMPRESA = :E AND CADASTRO = 10"), {{"E", EmpresaAtual}});
    executar(QStringLiteral("UPDATE PRODUTO SET TRIBUTO = '020', ICMS = 12 WHERE EMPRESA = :E AND CADASTRO = 20"),
             {{"E", EmpresaAtual}});
    inventario(8, QDate(2024, 1, 1), QDate(2024, 3, 31), {{20, 12.3456, 10, 123.46}, {10, 2, 1.5, 3}});
    const QByteArray h010 = "|H010|10|UN|2,000|1,500000|3,00|0||||3,00|\r\n";
    const QByteArray h010b = "|H010|20|UN|12,346|10,000000|123,46|0||||123,46|\r\n";
    for (int motivo = 1; motivo <= 5; ++motivo) {
        OpcoesSpedFiscal o = marco();
        o.listarInventario = true;
        o.numeroInventario = 8;
        o.motivoInventario = motivo;
        const VerificacaoSpedFiscal v = VerificarDadosSpedFiscal(banco, o);
        EXPECT_TRUE(v.problemas.isEmpty()) << motivo << ": " << v.problemas.join(QLatin1Char('\n')).toStdString();
        const QByteArray esperado =
            "|H005|31032024|126,46|0" + QByteArray::number(motivo) + "|\r\n" +
            (motivo == 1 ? h010 + h010b + "|H990|5|"
                         : h010 + "|H020|000|3,00|0,51|\r\n" + h010b + "|H020|020|123,46|14,82|\r\n|H990|7|");
        const QByteArray b = gerar(o);
        EXPECT_TRUE(b.contains(esperado)) << motivo << "\n" << b.mid(b.indexOf("|H001|"), 400).toStdString();
    }
}

// An NF-e entry without its access key, an entry without the freight kind
// and a raw material without its item type are each named before the file,
// with where to mend them, instead of reaching records C100 and 0200 empty
// (or typed "00"); once mended, the file passes the validator.
TEST_P(SpedEntradas, PreVerificacaoDaChaveDoFreteEDoTipoDoItemDasEntradas)
{
    produto(77, "Chapa de aço", "UN", "7208.10.00", 1);
    executar(QStringLiteral("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = NULL, TIPO_PRODUTO = '1', TIPO_MATERIA_PRIMA = '2' "
                            "WHERE EMPRESA = :E AND CADASTRO = 77"),
             {{"E", EmpresaAtual}});
    Entrada semChave;
    semChave.itens.push_back(ItemE{});
    entrada(semChave);
    Entrada semFrete;
    semFrete.numero = 2;
    semFrete.nota = 101;
    semFrete.itens.push_back(ItemE{});
    semFrete.itens.back().materia = 77;
    semFrete.itens.back().descricao = QStringLiteral("Chapa de aço");
    entrada(semFrete);
    const QString chave = ler(QStringLiteral("SELECT IDENTIFICACAO_XML FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1"),
                              {{"E", EmpresaAtual}});
    executar(QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = NULL WHERE EMPRESA = :E AND NUMERO = 1"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("UPDATE ENTRADA SET MODALIDADE_FRETE = NULL WHERE EMPRESA = :E AND NUMERO = 2"),
             {{"E", EmpresaAtual}});
    const QStringList esperados = {
        QStringLiteral("Entrada 1 (nota 100): chave de acesso ausente ou com dígito verificador inválido. Informe-a na "
                       "Nota Fiscal de Compra, campo \"Chave de Acesso da NFe\"."),
        QStringLiteral("Entrada 2 (nota 101) sem a modalidade do frete. Informe-a na Nota Fiscal de Compra, campo "
                       "\"Modalidade do Frete\"."),
        QStringLiteral("Produto 77 - Chapa de aço sem tipo do item do SPED. Informe-o em 2 - Compras, \"2.1.8 - Acerto "
                       "do Cadastro dos Materiais (SPED FISCAL)\", campo \"Tipo Item\".")};
    const QStringList p = VerificarDadosSpedFiscal(banco, marco()).problemas;
    for (const QString& e : esperados)
        EXPECT_EQ(p.count(e), 1) << e.toStdString() << "\n" << p.join(QLatin1Char('\n')).toStdString();

    executar(QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = :K WHERE EMPRESA = :E AND NUMERO = 1"),
             {{"E", EmpresaAtual}, {"K", chave}});
    executar(QStringLiteral("UPDATE ENTRADA SET MODALIDADE_FRETE = :E WHERE EMPRESA = :E AND NUMERO = 2"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("UPDATE PRODUTO SET TIPO_ITEM_PRODUTO = 1 WHERE EMPRESA = :E AND CADASTRO = 77"),
             {{"E", EmpresaAtual}});
    const QStringList depois = VerificarDadosSpedFiscal(banco, marco()).problemas;
    for (const QString& e : esperados)
        EXPECT_FALSE(depois.contains(e)) << e.toStdString();
    EXPECT_TRUE(gerar(marco()).contains("|0200|77|CHAPA DE ACO|||UN|01|72081000|"));
}

// An entry unit other than the product's own without a conversion factor is
// named before the run and never written as a 0220 of factor 0,00.
TEST_P(SpedEntradas, UnidadeDeEntradaSemFatorDeConversao)
{
    executar(QStringLiteral("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', 'Peça')"),
             {{"E", EmpresaAtual}});
    Entrada e;
    e.itens.push_back(ItemE{});
    e.itens.back().unidade = QStringLiteral("PC");
    entrada(e);
    const QString aviso = QStringLiteral("Unidade de medida \"PC\" sem fator de conversão.");
    EXPECT_EQ(VerificarDadosSpedFiscal(banco, marco()).problemas.count(aviso), 1);
    EXPECT_FALSE(gerar(marco(), false).contains("|0220|PC|"));
    executar(QStringLiteral("UPDATE UNIDADE_MEDIDA SET FATOR_CONVERSAO = 10 WHERE EMPRESA = :E AND CADASTRO = 'PC'"),
             {{"E", EmpresaAtual}});
    EXPECT_FALSE(VerificarDadosSpedFiscal(banco, marco()).problemas.contains(aviso));
    EXPECT_TRUE(gerar(marco()).contains("|0220|PC|10,00||\r\n"));
}

// "PC" and "PÇ" are two units: each has its own 0190 line with its own
// description, the items name the one they were bought in, and the entry in
// "PÇ" of a product kept in "PC" is converted by its own factor.
TEST_P(SpedEntradas, UnidadesQueSoDiferemPeloAcentoSaoDuasNoArquivo)
{
    for (const auto& [unidade, descricao, fator] : {std::tuple{"PC", "Peça", 1.0}, std::tuple{"PÇ", "Pacote com 10", 10.0}})
        executar(QStringLiteral("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, FATOR_CONVERSAO) "
                                "VALUES (:E, :U, :D, :F)"),
                 {{"E", EmpresaAtual}, {"U", QString::fromUtf8(unidade)}, {"D", QString::fromUtf8(descricao)}, {"F", fator}});
    produto(40, "Chapa lisa", "PC", "7208.10.00", 0);
    Entrada e;
    e.itens.push_back(ItemE{});
    e.itens.back().materia = 40;
    e.itens.back().unidade = QStringLiteral("PÇ");
    e.itens.back().quantidade = 3;
    entrada(e);
    for (const QString& p : VerificarDadosSpedFiscal(banco, marco()).problemas)
        EXPECT_FALSE(p.contains(QStringLiteral("Unidade"))) << p.toStdString();
    const QByteArray b = gerar(marco());
    std::map<QString, QString> descricoes;
    for (const QStringList& l : linhasDe(b, "0190"))
        descricoes[l.value(1)] = l.value(2);
    EXPECT_EQ(descricoes[QStringLiteral("PC")], QStringLiteral("PECA"));
    EXPECT_EQ(descricoes[QStringLiteral("PÇ")], QStringLiteral("PACOTE COM 10"));
    bool item = false;
    for (const QStringList& l : linhasDe(b, "0200"))
        if (l.value(1) == QLatin1String("40")) {
            item = true;
            EXPECT_EQ(l.value(5), QStringLiteral("PC"));
        }
    EXPECT_TRUE(item);
    EXPECT_TRUE(b.contains("|0220|P\xC7|10,00||\r\n")) << b.left(b.indexOf("|0990|")).toStdString();
    const std::vector<QStringList> c170 = linhasDe(b, "C170");
    ASSERT_EQ(c170.size(), 1u);
    EXPECT_EQ(c170[0].value(2), QStringLiteral("40"));
    EXPECT_EQ(c170[0].value(5), QStringLiteral("PÇ"));
}

TEST_P(SpedEntradas, MesSorteadoDeEntradasConfereComAsLinhas)
{
    QRandomGenerator sorte(96);
    const struct {
        const char* tipo;
        const char* modelo;
    } tipos[] = {{"Compra", "55"}, {"Compra", "01"}, {"Despesa", "55"}, {"Telefone", "01"}, {"Energia Elétrica", "06"},
                 {"Conhecimento Frete", "57"}, {"Conhecimento Frete", "08"}, {"Telefone", "22"}, {"Telefone", "21"}};
    const int situacoes[] = {0, 0, 0, 1, 2, 8};
    const char* csts[] = {"000", "020", "051", "060", "090"};
    const char* naturezas[] = {"1101", "1949"};
    // What the file must show, counted from the rows written.
    std::map<QString, qint64> valorDocumento; // "C100|nota" -> cents of VL_DOC
    int esperadosC = 0, esperadosD = 0;
    for (int n = 1; n <= 45; ++n) {
        const auto& t = tipos[sorte.bounded(int(std::size(tipos)))];
        Entrada e;
        e.numero = n;
        e.nota = 1000 + n;
        e.tipo = QString::fromUtf8(t.tipo);
        e.modelo = QString::fromLatin1(t.modelo);
        e.situacao = situacoes[sorte.bounded(int(std::size(situacoes)))];
        e.fatura = QString::number(5000 + n);
        const bool mercadoria = modelos_entrada::mercadorias.contains(e.modelo);
        if (mercadoria) {
            qint64 centavos = 0;
            const int quantos = 1 + sorte.bounded(5);
            for (int k = 0; k < quantos; ++k) {
                ItemE i;
                if (sorte.bounded(4) == 0)
                    i.materia = QVariant();
                i.total = sorte.bounded(1, 200000) / 100.0;
                i.cst = QString::fromLatin1(csts[sorte.bounded(5)]);
                i.natureza = QString::fromLatin1(naturezas[sorte.bounded(2)]);
                i.aliquota = i.natureza == QLatin1String("1101") ? 12 : 0;
                i.base = i.cst == QLatin1String("020") ? os::roundHalfAway(i.total * 0.8, 2) : i.total;
                i.icms = os::roundHalfAway(i.base * i.aliquota / 100, 2);
                centavos += qRound64(i.total * 100);
                e.itens.push_back(i);
            }
            if (e.situacao < 2 || e.situacao > 5)
                valorDocumento[QStringLiteral("C100|") + (e.tipo == QLatin1String("Telefone") ? e.fatura : QString::number(e.nota))] = centavos;
            ++esperadosC;
        } else {
            e.total = sorte.bounded(1, 90000) / 100.0;
            e.natureza = sorte.bounded(2) ? QStringLiteral("1352") : QStringLiteral("1949");
            e.aliquota = 12;
            e.base = e.total;
            e.icms = os::roundHalfAway(e.total * 0.12, 2);
            if (e.modelo == QLatin1String("06")) {
                if (e.situacao < 2 || e.situacao > 5)
                    valorDocumento[QStringLiteral("C500|") + QString::number(e.nota)] = qRound64(e.total * 100);
                ++esperadosC;
            } else {
                const QString r = e.modelo == QLatin1String("21") || e.modelo == QLatin1String("22") ? QStringLiteral("D500|")
                                                                                                      : QStringLiteral("D100|");
                if (e.situacao < 2 || e.situacao > 5)
                    valorDocumento[r + QString::number(e.nota)] = qRound64(e.total * 100);
                ++esperadosD;
            }
        }
        entrada(e);
        if (e.modelo == QLatin1String("57")) {
            DadosChaveAcessoNfe d;
            d.codigoUf = 42;
            d.emissao = QDate(2024, 3, 8);
            d.cnpj = QStringLiteral("11444777000161");
            d.modelo = QStringLiteral("57");
            d.serie = 1;
            d.numero = e.nota;
            d.codigoNumerico = 1;
            executar(QStringLiteral("UPDATE ENTRADA SET IDENTIFICACAO_XML = :X WHERE EMPRESA = :E AND NUMERO = :N"),
                     {{"E", EmpresaAtual}, {"N", n}, {"X", ChaveAcesso::Mascarada(ChaveAcessoNfe(d))}});
        }
    }
    const QByteArray b = gerar(marco());
    std::map<QString, qint64> lido;
    int documentosC = 0, documentosD = 0;
    for (const char* r : {"C100", "C500", "D100", "D500"}) {
        const int campoNumero = QByteArray(r) == "C100" ? 7 : QByteArray(r) == "C500" ? 9 : 8;
        const int campoValor = QByteArray(r) == "C100" ? 11 : QByteArray(r) == "C500" ? 12 : QByteArray(r) == "D100" ? 14 : 11;
        for (const QStringList& l : linhasDe(b, r)) {
            (QByteArray(r).startsWith('C') ? documentosC : documentosD)++;
            if (!l[campoValor].isEmpty())
                lido[QString::fromLatin1(r) + QLatin1Char('|') + l[campoNumero]] = qRound64(QString(l[campoValor]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100);
        }
    }
    EXPECT_EQ(documentosC, esperadosC);
    EXPECT_EQ(documentosD, esperadosD);
    EXPECT_EQ(lido, valorDocumento);
}

// The freight indicator of record C100 for the standard freight modalities a
// new database brings: the layouts the program writes (since 2018) read it
// with the NF-e codes, so a CIF sale is 0 and a FOB one 1, on sales invoices
// and on entries alike.
TEST_P(SpedEntradas, IndicadorDoFreteDasModalidadesPadrao)
{
    const struct {
        int modalidade;
        const char* indicador; // IND_FRT
    } casos[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {9, "9"}};
    int numero = 0;
    for (const auto& c : casos) {
        ++numero;
        nota(numero, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {Item{}});
        executar(QStringLiteral("UPDATE NOTA SET MODALIDADE_FRETE = :M WHERE EMPRESA = :E AND NUMERO = :N"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"M", c.modalidade}});
    }
    // Bought CIF (the supplier pays the freight) and FOB (this company does).
    for (const int modalidade : {0, 1}) {
        Entrada compra;
        compra.numero = modalidade + 1;
        compra.nota = 500 + modalidade;
        compra.itens = {ItemE{}};
        entrada(compra);
        executar(QStringLiteral("UPDATE ENTRADA SET MODALIDADE_FRETE = :M WHERE EMPRESA = :E AND NUMERO = :N"),
                 {{"E", EmpresaAtual}, {"N", compra.numero}, {"M", modalidade}});
    }

    std::map<QString, QString> lido; // IND_OPER|NUM_DOC: IND_FRT
    for (const QStringList& l : linhasDe(gerar(marco()), "C100"))
        lido[l[1] + QLatin1Char('|') + l[7]] = l[16];
    numero = 0;
    for (const auto& c : casos) {
        const QString chave = QStringLiteral("1|%1").arg(++numero);
        EXPECT_EQ(lido[chave].toStdString(), c.indicador) << "sale " << chave.toStdString();
    }
    EXPECT_EQ(lido[QStringLiteral("0|500")].toStdString(), "0");
    EXPECT_EQ(lido[QStringLiteral("0|501")].toStdString(), "1");
    EXPECT_EQ(lido.size(), 8u);
}

// A received transport document: its layout knows only who contracted the
// freight, so the own-transport modalities go as their party's.
TEST_P(SpedEntradas, IndicadorDoFreteDoConhecimentoSoComOsCodigosDoD100)
{
    const struct {
        int modalidade;
        const char* indicador; // D100 IND_FRT
    } casos[] = {{0, "0"}, {1, "1"}, {2, "2"}, {3, "0"}, {4, "1"}, {9, "9"}};
    int numero = 0;
    for (const auto& c : casos) {
        Entrada e;
        e.numero = ++numero;
        e.tipo = QStringLiteral("Conhecimento Frete");
        e.modelo = QStringLiteral("08");
        e.nota = 900 + numero;
        e.total = 80;
        e.natureza = QStringLiteral("1352");
        entrada(e);
        executar(QStringLiteral("UPDATE ENTRADA SET MODALIDADE_FRETE = :M WHERE EMPRESA = :E AND NUMERO = :N"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"M", c.modalidade}});
    }
    std::map<QString, QString> lido; // NUM_DOC: IND_FRT
    for (const QStringList& l : linhasDe(gerar(marco()), "D100"))
        lido[l[8]] = l[16];
    numero = 0;
    for (const auto& c : casos) {
        const QString documento = QString::number(900 + ++numero);
        EXPECT_EQ(lido[documento].toStdString(), c.indicador) << "modality " << c.modalidade;
    }
    EXPECT_EQ(lido.size(), 6u);
}

KELMARIS_ON_BOTH_ENGINES(SpedEntradas);

} // namespace
