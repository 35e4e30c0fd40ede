#include "reports/purchasing/curva_abc_compra_base.h"

#include "frames/arquivo_csv.h"
#include "frames/cadastros.h"
#include "frames/relatorio_filtros.h"
#include "materials/estrutura_materia_prima_codigo.h"
#include "reports/purchasing/resumo_compras.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QLineEdit>
#include <QPushButton>

namespace curva_abc_compra_base {

// What both curves of purchases declare alike.
DefinicaoCurvaAbc definicao(DefinicaoCurvaAbc d)
{
    d.campoPercentual = QStringLiteral("PERCENTUAL_SOBRE_FATURAMENTO");
    d.opcoes = OpcoesCurvaAbcCompra();
    d.caixaGeral = false;
    d.linhaRamo = false;
    d.titulosCaixas = {QStringLiteral(" Região A "), QStringLiteral(" Região B "), QStringLiteral(" Região C ")};
    d.periodoPrimeiro = false; // the company comes first
    return d;
}

} // namespace curva_abc_compra_base

TCurvaAbcCompraBase::TCurvaAbcCompraBase(const QString& nomeFormulario, const QString& titulo,
                                         MembroCurvaAbcCompra membro, QWidget* pai)
    : TCurvaAbcVendaBase(nomeFormulario, titulo, curva_abc_compra_base::definicao(membro.definicao), pai), membro_(std::move(membro))
{
    edtempresa = adicionarEmpresa(QStringLiteral("TODAS AS EMPRESAS..."));
    definirFocoInicial(edtempresa->edit);
    adicionarPeriodoCurva();
    edtestrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                        cadastros::estruturaMateriaPrima(), MascaraEstruturaMateriaPrima,
                                        TamanhoChaveEstruturaMateriaPrima, QStringLiteral("Estrutura"),
                                        QStringLiteral("Descrição da Estrutura do Material"));
    concluirCurva();
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] { GerarArquivoCsv(); });
}

QString TCurvaAbcCompraBase::linhaCabecalho()
{
    const QString grupo = edtestrutura ? edtestrutura->nome->text().trimmed() : QString();
    return QStringLiteral("Grupo do Material ==> ") + (grupo.isEmpty() ? QStringLiteral("Todos") : grupo);
}

SqlRelatorio TCurvaAbcCompraBase::consulta(int empresa, const QDate& inicial, const QDate& final)
{
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT %1 CODIGO, %2 NOME, SUM(I.QUANTIDADE) I_QUANTIDADE,").arg(membro_.colunaChave,
                                                                                         membro_.colunaNome)
        << (membro_.comIpi ? QStringLiteral("SUM(%1) I_TOTAL").arg(sql_compras::TotalComIpi)
                           : QStringLiteral("SUM(I.TOTAL) I_TOTAL"))
        << QStringLiteral("FROM ENTRADA E")
        << QStringLiteral("LEFT OUTER JOIN IT_ENTRADA I ON (I.EMPRESA = E.EMPRESA AND I.NUMERO = E.NUMERO)")
        << QStringLiteral("LEFT OUTER JOIN PRODUTO M ON (M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA)");
    if (membro_.juntaFornecedor)
        sql << QStringLiteral("LEFT OUTER JOIN FORNECEDOR F ON (F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR)");
    sql << (membro_.naturezaItem
                ? QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = I.EMPRESA AND "
                                 "NA.CADASTRO = I.NATUREZA_OPERACAO)")
                : QStringLiteral("LEFT OUTER JOIN NATUREZA_OPERACAO NA ON (NA.EMPRESA = E.EMPRESA AND "
                                 "NA.CADASTRO = E.NATUREZA)"))
        << QStringLiteral("WHERE E.EMPRESA = :EMPRESA")
        << QStringLiteral("  AND ") + CondicaoPeriodoNotas(QStringLiteral("E.RECEBIMENTO"))
        << QStringLiteral("  AND NA.GERA_FATURAMENTO_OPERACIONAL = '2'");
    sql.parametro(QStringLiteral("EMPRESA"), empresa);
    BindPeriodoNotas(sql, inicial, final);

    // The structure registered under the code typed, in the current company.
    const QString codigo = edtestrutura->texto();
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT CADASTRO FROM ESTRUTURA_MATERIA_PRIMA "
                                         "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (!q.isEmpty()) {
        const CondicaoEstruturaCurvaAbc c = CondicaoEstruturaCurvaAbcCompra(q.field(0).asString());
        sql << (c.exata ? QStringLiteral("  AND M.ESTRUTURA = :ESTRUTURA")
                        : QStringLiteral("  AND M.ESTRUTURA STARTING WITH :ESTRUTURA"));
        sql.parametro(QStringLiteral("ESTRUTURA"), c.prefixo);
    }
    sql << QStringLiteral("GROUP BY %1, %2").arg(membro_.colunaChave, membro_.colunaNome);
    return sql;
}

void TCurvaAbcCompraBase::lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas, double& denominador)
{
    const QDate inicial = periodo.inicial->dataValida();
    const QDate final = periodo.final->dataValida();
    // "0": every company, each read on its own date index; an empty code is
    // company 0 and finds nothing.
    QList<int> empresas;
    if (edtempresa->edit->text().trimmed() == QLatin1String("0")) {
        trgeral->ensureActive();
        db::Query q(*trgeral, QStringLiteral("SELECT EMPRESA FROM PARSIS ORDER BY EMPRESA"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            empresas << q.field(0).asInt();
    } else {
        empresas << edtempresa->edit->text().trimmed().toInt();
    }
    totais_ = {};
    // A supplier (a material) is one line across companies only where it is
    // one party, named from the lowest company read (the first).
    PartesEmpresas partes(*trgeral, membro_.registro);
    for (const int empresa : empresas) {
        abrir(consulta(empresa, inicial, final));
        for (query1->first(); !query1->eof(); query1->next())
            partes.anotar(empresa, query1->field(QStringLiteral("CODIGO")).asInt());
        for (query1->first(); !query1->eof(); query1->next()) {
            const int codigo = query1->field(QStringLiteral("CODIGO")).asInt();
            totais_.somar(codigo, query1->field(QStringLiteral("NOME")).asString(),
                          query1->field(QStringLiteral("I_QUANTIDADE")).asDouble(),
                          query1->field(QStringLiteral("I_TOTAL")).asDouble(), partes.empresaDaParte(empresa, codigo));
        }
    }
    // Shares of a total of zero or less cannot be computed: nothing is ranked.
    if (!totais_.linhas().empty() && totais_.geral() <= 0) {
        totais_ = {};
        MensagemAtencao(MensagemTotalComprasZero);
    }
    for (const LinhaCurvaAbcCompra& l : totais_.linhas())
        linhas.push_back({{l.codigo, l.nome}, l.quantidade, l.total});
    denominador = totais_.geral();
}

CurvaAbc TCurvaAbcCompraBase::classificar(const std::vector<LinhaCurvaAbcVenda>&, double)
{
    // The lines read are the totals' lines, in their order.
    return ClassificarCurvaAbcCompra(totais_);
}

void TCurvaAbcCompraBase::GerarArquivoCsv()
{
    if (!tbtemp->isActive() || tbtemp->recordCount() == 0) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return;
    }
    const ColunaCurvaAbc& chave = definicao_.colunas.at(0);
    const ColunaCurvaAbc& nome = definicao_.colunas.at(1);
    const QList<ColunaCsv> colunas = {{QStringLiteral("Posição"), QStringLiteral("SEQ")},
                                      {chave.tituloGrade, chave.campo},
                                      {nome.tituloGrade, nome.campo},
                                      {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 3},
                                      {QStringLiteral("Total"), QStringLiteral("TOTAL"), 2},
                                      {QStringLiteral("% Perc."), definicao_.campoPercentual, 3},
                                      {QStringLiteral("% Acum."), QStringLiteral("PERCENTUAL_ACUMULADO"), 3},
                                      {QStringLiteral("Região"), QStringLiteral("REGIAO")}};
    GravarCsvEscolhido(this, membro_.arquivoCsv, LinhasCsvRegistros(*tbtemp, colunas));
}
