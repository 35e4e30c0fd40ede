// The templates the program ships, printed with the values their documents
// give: every value lands beside its own label, through the item lines and
// the grid blocks, so a shifted template shows as a value under another
// label.
#include "printing/ficha_funcionario.h"
#include "printing/ficha_solicitacao_emprego.h"
#include "printing/modelos_impressao_padrao.h"
#include "printing/tests/ordens/dados_ordens.h"
#include "printing/valores_documentos.h"
#include "printing/valores_ordens.h"
#include "services/impressao_texto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/impressora_teste.h"

#include <gtest/gtest.h>

namespace modelospadrao {

using dadosordens::emitente;
using dadosordens::linhas;

// A label and the value that must follow it on the same line.
struct Par {
    QString rotulo, valor;
};

struct Caso {
    const char* modelo;
    QStringList valores;
    ModoImpressaoTexto modo;
    std::vector<Par> esperados;
};

ModoImpressaoTexto repetidas(int linhas, bool grade = false, int segundas = 0)
{
    ModoImpressaoTexto m;
    m.linhasRepetidas = linhas;
    m.blocosGrade = grade;
    m.segundasRepetidas = segundas;
    return m;
}

QStringList imprimir(const Caso& c, const QString& pasta)
{
    // The text printer as a preview, read as it is shown.
    testsupport::PreviasMostradas previas;
    EXPECT_TRUE(ImprimirDocumentoTexto(QDir(pasta).filePath(QString::fromLatin1(c.modelo)), QStringLiteral("saida.TXT"),
                                       [&c] { DefinirValoresImpressao(c.valores); }, c.modo));
    EXPECT_EQ(previas.abertos.size(), 1);
    return QString::fromLatin1(testsupport::TextoImpresso()).split(QStringLiteral("\r\n"));
}

bool aoLado(const QStringList& saida, const Par& p)
{
    for (const QString& l : saida) {
        const qsizetype r = l.indexOf(p.rotulo);
        if (r >= 0 && l.indexOf(p.valor, r + p.rotulo.size()) >= 0)
            return true;
    }
    return false;
}

std::vector<Caso> casos()
{
    const EmitenteDocumento e = emitente();
    std::vector<Caso> r;

    const QVariantMap compra{{"P_NUMERO", 321},        {"P_EMISSAO", QDate(2026, 3, 2)},
                             {"P_FORNECEDOR", 7},      {"NOME_FORNECEDOR", "FORNECEDOR SUL"},
                             {"P_DIAS_01", 30},        {"P_DATA_EMBARQUE", QDate(2026, 3, 9)},
                             {"P_TOTAL", 1234.5},      {"P_TRANSPORTADORA", 5},
                             {"NOME_TRANSPORTADORA", "RODO"}, {"P_REPRESENTANTE", 3},
                             {"NOME_REPRESENTANTE", "REP NORTE"}, {"P_OBSERVACAO", "ENTREGAR NA DOCA 2"}};
    const QList<QVariantMap> itensCompra = linhas(
        compra, {{{"I_SEQ", 1}, {"I_MATERIA_PRIMA", 40}, {"DESCRICAO_MATERIA_PRIMA", "CHAPA ACO"},
                  {"I_QUANTIDADE_COMPRA", 10}, {"UNIDADE_COMPRA", "PC"}, {"M_ESPESSURA_TECNICA", "ESP 3MM"},
                  {"I_TOTAL", 1000}},
                 {{"I_SEQ", 2}, {"I_MATERIA_PRIMA", 41}, {"DESCRICAO_MATERIA_PRIMA", "PARAFUSO"},
                  {"I_QUANTIDADE_COMPRA", 100}, {"UNIDADE_COMPRA", "UN"}, {"I_TOTAL", 234.5}}});
    r.push_back({"docs/pedido_compra.kvp", ValoresPedidoCompra(e, QDateTime(QDate(2026, 3, 2), QTime(9, 5)), itensCompra),
                 repetidas(1),
                 {{"PEDIDO DE COMPRA Nr.", "321"}, {"Emissao:", "02/03/2026"},
                  {"Hora:", "09:05:00"}, {"Fornecedor:", "7 - FORNECEDOR SUL"}, {"Pagamento.:", "30 Dias"},
                  {"Embarque:", "09/03/2026"}, {"CHAPA ACO", "1.000,00"}, {"   ", "ESP 3MM"},
                  {"PARAFUSO", "234,50"}, {"Total do Pedido:", "1.234,50"}, {"Transportadora:", "5 - RODO"},
                  {"Observacao:", "ENTREGAR NA DOCA 2"}, {"Representante:", "3 - REP NORTE"}, {"     ", "ANA"},
                  {"     ", "COMPRAS"}}});

    const QVariantMap madeira{{"O_NUMERO_ORDEM_PRODUCAO", 88}};
    r.push_back({"docs/ordem_producao_madereira.kvp",
                 ValoresOrdemProducaoMadeira(
                     e, linhas(madeira, {{{"I_PRODUTO", 900}, {"DESCRICAO_PRODUTO", "TABUA PINUS"},
                                          {"PR_UNIDADE", "M3"}, {"I_QUANTIDADE", 10}},
                                         {{"I_PRODUTO", 901}, {"DESCRICAO_PRODUTO", "CAIBRO"}, {"PR_UNIDADE", "M"},
                                          {"I_QUANTIDADE", 5}}})),
                 repetidas(2),
                 {{"ORDEM DE PRODUCAO Nr.", "88"}, {"900", "TABUA PINUS"}, {"901", "CAIBRO"}, {"Total:", "15,000"}}});

    const QVariantMap grade{{"G_TAMANHO_01", "P"}, {"G_TAMANHO_02", "M"}, {"G_TAMANHO_03", "G"},
                            {"I_QUANTIDADE_TAMANHO_GRADE_01", 4}, {"I_QUANTIDADE_TAMANHO_GRADE_02", 6},
                            {"I_QUANTIDADE_TAMANHO_GRADE_03", 2}, {"I_QUANTIDADE", 12}, {"I_VALOR", 3.5}};
    QVariantMap item1 = grade, item2 = grade;
    item1.insert({{"I_REFERENCIA", "CAM-01"}, {"C_DESCRICAO", "AZUL"}});
    item2.insert({{"I_REFERENCIA", "CAM-02"}, {"C_DESCRICAO", "VERDE"}});
    const QVariantMap faccao{{"O_NUMERO_ORDEM_PRODUCAO", 77}, {"O_EMISSAO", QDate(2026, 3, 3)},
                             {"O_TIPO_TECIDO", "MALHA"}, {"O_QUANTIDADE_FOLHAS", 40}, {"O_QUANTIDADE", 24},
                             {"O_OBSERVACAO", "CORTE URGENTE"}};
    r.push_back({"docs/ordem_producao_faccao.kvp", ValoresOrdemProducaoFaccao(e, linhas(faccao, {item1, item2})),
                 repetidas(2, true),
                 {{"ORDEM DE PRODUCAO Nr.", "77"}, {"Tecido:", "MALHA"}, {"Folhas:", "40"}, {"Tamanhos..:", "P"},
                  {"Referencia:", "CAM-01"}, {"Cor:", "AZUL"}, {"Referencia:", "CAM-02"}, {"Cor:", "VERDE"},
                  {"Quantidade:", "12,000"}, {"Quantidade Total:", "24"}, {"Observacao:", "CORTE URGENTE"}}});

    const QVariantMap servico{{"O_NUMERO", 12}, {"O_EMISSAO", QDate(2026, 3, 4)}, {"O_FORNECEDOR", 9},
                              {"F_NOME", "FACCAO BOA"}, {"F_FAX", "(47) 1111-2222"}, {"O_TOTAL", 42},
                              {"O_QUANTIDADE", 24}, {"O_OBSERVACAO", "DEVOLVER PASSADO"}};
    r.push_back({"docs/ordem_servico.kvp", ValoresOrdemServico(e, linhas(servico, {item1, item2})),
                 repetidas(2, true),
                 {{"ORDEM DE SERVICO Nr.", "00000012"}, {"Fornecedor:", "9 - FACCAO BOA"}, {"Fax:", "(47) 1111-2222"},
                  {"Ref.:", "CAM-01"}, {"Cor:", "VERDE"}, {"Valor:", "3,500"}, {"Qtde:", "12,000"},
                  {"Total:", "42,000"}, {"Quantidade:", "24,000"}, {"Observacao:", "DEVOLVER PASSADO"}}});

    const QVariantMap montagem{{"P_NUMERO", 55},          {"P_EMISSAO", QDate(2024, 3, 1)},
                               {"P_CLIENTE", 7},          {"CL_NOME", "LOJA"},
                               {"CL_SUFRAMA", "SUF-1"},   {"P_TRANSPORTADORA", 5},
                               {"TR_NOME", "RODO"},       {"P_VOLUME", 3},
                               {"P_PESO_LIQUIDO", 12.5},  {"P_OBSERVACAO_PRODUCAO", "MONTAR COM COLA"}};
    r.push_back({"docs/ordem_montagem.kvp",
                 ValoresOrdemMontagem(e, linhas(montagem, {{{"PR_UNIDADE", "UN"}, {"PR_REFERENCIA", "ARM-1"},
                                                            {"I_QUANTIDADE", 2}, {"PR_DESCRICAO", "ARMARIO"},
                                                            {"I_LOTE", "L9"}}})),
                 repetidas(1),
                 {{"ORDEM DE MONTAGEM Nr.", "55"}, {"Cliente...:", "7 - LOJA"}, {"SUFRAMA:", "SUF-1"},
                  {"ARM-1", "ARMARIO"}, {"ARMARIO", "L9"}, {"Transportadora:", "5 - RODO"}, {"Volumes:", "3"},
                  {"Peso Liquido:", "12,500"}, {"Observacao da Producao:", "MONTAR COM COLA"}}});

    const QVariantMap controle{{"NUMERO", 31},          {"CLIENTE", 40},      {"NOME_CLIENTE", "ALFA"},
                               {"DIAS_01", 30},         {"TOTAL_PEDIDO", 1320}, {"C_ESPECIE", "CAIXA"},
                               {"OBSERVACAO", "FRAGIL"}};
    const QList<QVariantMap> titulos{{{"SEQ", 1}, {"VENCIMENTO", QDate(2026, 4, 1)}, {"DIAS", 30}, {"VALOR", 660}},
                                     {{"SEQ", 2}, {"VENCIMENTO", QDate(2026, 5, 1)}, {"DIAS", 60}, {"VALOR", 660}}};
    r.push_back({"docs/controle_interno.kvp",
                 ValoresControleInterno(e, QDate(2026, 3, 2),
                                        linhas(controle, {{{"PRODUTO", 900}, {"DESCRICAO_PRODUTO", "PORTA"},
                                                           {"TOTAL_ITEM", 1200}, {"LOTE", "7"}}}),
                                        titulos),
                 repetidas(1, false, 2),
                 {{"CONTROLE INTERNO Nr.", "31"}, {"Cliente...:", "40 - ALFA"}, {"Pagamento.:", "30 Dias"},
                  {"PORTA", "1.200,00"}, {"Especie:", "CAIXA"}, {"Total:", "1.320,00"}, {"Observacao:", "FRAGIL"},
                  {"01/04/2026", "660,00"}, {"01/05/2026", "660,00"}}});

    const QList<QVariantMap> abertos{{{"CL_NOME", "ALFA"}, {"CL_CNPJ_CPF", "11.444.777/0001-61"}, {"R_NUMERO", 10},
                                      {"R_VENCIMENTO", QDate(2026, 3, 1)}, {"R_VALOR", 100}, {"R_SALDO", 100}}};
    r.push_back({"docs/titulo_aberto.kvp", ValoresTitulosAbertos(40, abertos.first(), abertos, 0, QDate(2026, 3, 1)),
                 repetidas(1),
                 {{"Cliente...:", "ALFA"}, {"CNPJ/CPF:", "11.444.777/0001-61"}, {"01/03/2026", "100,00"},
                  {"Total:", "100,00"}}});

    r.push_back({"docs/ebct.kvp",
                 ValoresEbct({{"NUMERO", 5}, {"CLIENTE", 40}, {"NOME_CLIENTE", "ALFA"}, {"TOTAL", 12.3},
                              {"TIPO_SEDEX", "SEDEX 10"}},
                             QStringLiteral("BLUMENAU"), QDate(2026, 3, 2)),
                 repetidas(0), {{"REMESSA EBCT Nr.", "5"}, {"Destinatario:", "40 - ALFA"}, {"Tipo:", "SEDEX 10"}}});

    const QVariantMap titulo{{"R_VENCIMENTO", QDate(2026, 4, 1)}, {"R_NUMERO", 10}, {"R_SEQ", 1}, {"R_VALOR", 300},
                             {"R_CLIENTE", 40}, {"CL_NOME", "ALFA"}, {"CL_CEP", "89000-000"}};
    for (const bool bb : {true, false})
        r.push_back({bb ? "docs/boleto_bb.kvp" : "docs/boleto_besc.kvp", ValoresBoleto(titulo, 3, bb), repetidas(0),
                     {{"Vencimento:", "01/04/2026"}, {"Numero do Documento:", "10 - 1"}, {"Valor do Documento:", "300,00"},
                      {"cobrar R$", "0,30"}, {"Sacado:", "40 - ALFA"}, {"        ", "89000-000"}}});

    r.push_back({"docs/ficha_funcionario.kvp",
                 ValoresFichaFuncionario({{"CADASTRO", 15}, {"NOME", "JOANA SILVA"}, {"CPF", "111.444.777-35"},
                                          {"DESCRICAO_CARGO", "COSTUREIRA"}, {"GRAU_INSALUBRIDADE", 20},
                                          {"OBSERVACAO", "TURNO DA MANHA"}}),
                 repetidas(0),
                 {{"FICHA DO FUNCIONARIO Nr.", "000015"}, {"Nome........:", "JOANA SILVA"},
                  {"CPF.........:", "111.444.777-35"}, {"Cargo.......:", "COSTUREIRA"}, {"Grau:", "20"},
                  {"Observacao..:", "TURNO DA MANHA"}}});

    r.push_back({"docs/solicitacao_emprego.kvp",
                 ValoresSolicitacaoEmprego({{"CADASTRO", 8}, {"NOME", "CARLOS"}, {"CARGO_PRETENDIDO", "SOLDADOR"},
                                            {"PRETENCAO_SALARIAL", 2500}, {"QUALIFICACAO_PROFISSIONAL", "SOLDA MIG"},
                                            {"NOME_EMPRESA_04", "METALURGICA Z"}, {"NOME_CARGO_04", "AJUDANTE"}}),
                 repetidas(0),
                 {{"SOLICITACAO DE EMPREGO Nr.", "000008"}, {"Nome........:", "CARLOS"},
                  {"Cargo.......:", "SOLDADOR"}, {"Pretensao Salarial:", "2500"},
                  {"Qualificacao Profissional:", "SOLDA MIG"}, {"METALURGICA Z", "AJUDANTE"}}});

    r.push_back({"docs/etiqueta_envelope.kvp",
                 {QStringLiteral("ALFA"), QStringLiteral("JOANA"), QStringLiteral("RUA A"), QStringLiteral("CENTRO"),
                  QStringLiteral("89000-000 - BLUMENAU - SC")},
                 repetidas(0), {{"A/C", "JOANA"}, {"", "89000-000 - BLUMENAU - SC"}}});
    return r;
}

TEST(ModelosImpressaoPadrao, EveryValueOfTheDocumentLandsBesideItsLabel)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(InstalarModelosImpressaoPadrao(pasta.path()));
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.modelo);
        const QStringList saida = imprimir(c, pasta.path());
        for (const Par& p : c.esperados)
            EXPECT_TRUE(aoLado(saida, p)) << p.rotulo.toStdString() << " -> " << p.valor.toStdString() << "\n"
                                          << saida.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace modelospadrao
