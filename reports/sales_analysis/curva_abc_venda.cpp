#include "reports/sales_analysis/curva_abc_venda.h"

#include "frames/cadastros.h"
#include "frames/relatorio_filtros.h"
#include "platform/os/numbers.h"
#include "platform/report/format.h"
#include "reports/sales_analysis/relatorio_notas.h"
#include "services/globais.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace curva_abc_venda {

const QString QtdCurva = QStringLiteral(",0.000");
const QString ValorCurva = QStringLiteral(",0.00");

} // namespace curva_abc_venda


TCurvaAbcVendaBase::TCurvaAbcVendaBase(const QString& nomeFormulario, const QString& titulo,
                                       DefinicaoCurvaAbc definicao, QWidget* pai)
    : TRelatorioGerarBase(nomeFormulario, titulo, pai), definicao_(std::move(definicao))
{
    if (definicao_.periodoPrimeiro)
        adicionarPeriodoCurva();
}

void TCurvaAbcVendaBase::adicionarPeriodoCurva()
{
    periodo = adicionarPeriodoDosMapas();
}

void TCurvaAbcVendaBase::adicionarEmpresaCurva()
{
    // Empty by default (every company); "&Limpar" keeps what was typed.
    auto guardado = std::make_shared<QPair<QString, QString>>();
    adicionarPadrao([this, guardado] {
        if (edtempresa)
            *guardado = {edtempresa->edit->text(), edtempresa->nome->text()};
    });
    edtempresa = adicionarCodigo(QStringLiteral("empresa"), QStringLiteral("descricao_empresa"), cadastros::empresa(),
                                 QStringLiteral("Empresa"), QStringLiteral("Descrição da Empresa"));
    adicionarPadrao([this, guardado] { edtempresa->definir(guardado->first, guardado->second); });
}

void TCurvaAbcVendaBase::adicionarRamoAtividade()
{
    edtramo_atividade = adicionarCodigo(QStringLiteral("ramo_atividade"), QStringLiteral("descricao_ramo_atividade"),
                                        cadastros::ramoAtividade(), QStringLiteral("Ramo Ativ."),
                                        QStringLiteral("Descrição do Ramo de Atividade"));
}

void TCurvaAbcVendaBase::adicionarGrupoSubgrupo()
{
    edtgrupo_produto = adicionarCodigo(QStringLiteral("grupo_produto"), QStringLiteral("descricao_grupo_produto"),
                                       cadastros::grupoProduto(), QStringLiteral("Grupo"),
                                       QStringLiteral("Descrição do Grupo do Produto"));
    edtsubgrupo_produto = adicionarCodigo(QStringLiteral("subgrupo_produto"),
                                          QStringLiteral("descricao_subgrupo_produto"), cadastros::subgrupoProduto(),
                                          QStringLiteral("SubGrupo"), QStringLiteral("Descrição do SubGrupo do Produto"));
    // A subgroup is read within the group typed; chosen over every group, it brings its group.
    edtsubgrupo_produto->colunaPai = QStringLiteral("GRUPO");
    edtsubgrupo_produto->pai = [this] {
        return edtgrupo_produto->nome->text().isEmpty() ? 0 : edtgrupo_produto->valor();
    };
    edtsubgrupo_produto->classeConsultaTodos = QStringLiteral("Tfrmcons_subgrupo_grupo_produto");
    edtsubgrupo_produto->aoEscolherPai = [this](int g) { edtgrupo_produto->buscar(g); };
}

void TCurvaAbcVendaBase::adicionarRepresentantes()
{
    edtrepresentante = adicionarCodigo(QStringLiteral("representante"), QStringLiteral("nome_representante"),
                                       cadastros::representanteVenda(), QStringLiteral("Rep. Inicial"),
                                       QStringLiteral("Nome do Representante Inicial"));
    edtrepresentante_final = adicionarCodigo(QStringLiteral("representante_final"),
                                             QStringLiteral("nome_representante_final"),
                                             cadastros::representanteVenda(), QStringLiteral("Rep. Final"),
                                             QStringLiteral("Nome do Representante Final"));
}

QList<int> TCurvaAbcVendaBase::empresasLidas()
{
    if (!edtempresa)
        return {EmpresaAtual};
    if (!edtempresa->edit->text().trimmed().isEmpty())
        return {edtempresa->valor()};
    QList<int> r;
    trgeral->ensureActive();
    db::Query q(*trgeral, QStringLiteral("SELECT EMPRESA FROM PARSIS ORDER BY EMPRESA"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << q.field(QStringLiteral("EMPRESA")).asInt();
    return r;
}

void TCurvaAbcVendaBase::condicoesFiltros(SqlRelatorio& sql, const QString& produto)
{
    const auto preenchido = [](CampoCodigoRelatorio* c) { return c && !c->edit->text().trimmed().isEmpty(); };
    if (preenchido(edtramo_atividade)) {
        sql << QStringLiteral("  AND CL.RAMO_ATIVIDADE = :RAMO_ATIVIDADE");
        sql.parametro(QStringLiteral("RAMO_ATIVIDADE"), edtramo_atividade->valor());
    }
    if (preenchido(edtsubgrupo_produto)) {
        sql << QStringLiteral("  AND %1.SUBGRUPO = :SUBGRUPO_PRODUTO").arg(produto);
        sql.parametro(QStringLiteral("SUBGRUPO_PRODUTO"), edtsubgrupo_produto->valor());
    }
    if (preenchido(edtgrupo_produto)) {
        sql << QStringLiteral("  AND %1.GRUPO = :GRUPO_PRODUTO").arg(produto);
        sql.parametro(QStringLiteral("GRUPO_PRODUTO"), edtgrupo_produto->valor());
    }
    // One end alone applies no range.
    if (preenchido(edtrepresentante) && preenchido(edtrepresentante_final)) {
        sql << QStringLiteral("  AND N.REPRESENTANTE BETWEEN :REPRESENTANTE_INICIAL AND :REPRESENTANTE_FINAL");
        sql.parametro(QStringLiteral("REPRESENTANTE_INICIAL"), edtrepresentante->valor());
        sql.parametro(QStringLiteral("REPRESENTANTE_FINAL"), edtrepresentante_final->valor());
    }
}

void TCurvaAbcVendaBase::abrir(const SqlRelatorio& sql)
{
    trgeral->ensureActive();
    sql.aplicar(*query1);
    query1->open();
}

QString TCurvaAbcVendaBase::montarTitulo()
{
    return definicao_.tituloMapa + periodo.inicial->texto() + QStringLiteral(" à ") + periodo.final->texto();
}

void TCurvaAbcVendaBase::gerarTabela(EscopoProgresso& progresso)
{
    progresso.texto(QStringLiteral("Filtrando os Dados. Aguarde..."));
    std::vector<LinhaCurvaAbcVenda> linhas;
    double denominador = 0;
    lerLinhas(linhas, denominador);

    const CurvaAbc curva = classificar(linhas, denominador);

    tbtemp->addField(QStringLiteral("SEQ"), db::FieldType::Integer);
    for (const ColunaCurvaAbc& c : definicao_.colunas)
        tbtemp->addField(c.campo, c.tipo, c.tamanho);
    tbtemp->addField(QStringLiteral("QUANTIDADE"), db::FieldType::Double);
    if (definicao_.precoMedio)
        tbtemp->addField(QStringLiteral("PRECO_MEDIO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("TOTAL"), db::FieldType::Double);
    tbtemp->addField(definicao_.campoPercentual, db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL_ACUMULADO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("REGIAO"), db::FieldType::VarChar, 1);
    tbtemp->open();
    // Appended in ranking order: the table needs no index of its own.
    for (const PosicaoCurvaAbc& p : curva.posicoes) {
        const LinhaCurvaAbcVenda& l = linhas[p.linha];
        QVariantList v{p.seq};
        v << l.valores << l.quantidade;
        if (definicao_.precoMedio)
            v << (l.quantidade == 0 ? 0.0 : os::roundHalfAway(l.total / l.quantidade, 2));
        v << l.total << p.percentual << p.acumulado << QString(p.classe);
        tbtemp->appendRecord(v);
    }
    escreverResumo(curva);
}

CurvaAbc TCurvaAbcVendaBase::classificar(const std::vector<LinhaCurvaAbcVenda>& linhas, double denominador)
{
    std::vector<LinhaCurvaAbc> entrada;
    entrada.reserve(linhas.size());
    for (const LinhaCurvaAbcVenda& l : linhas) {
        LinhaCurvaAbc e;
        for (qsizetype i = 0; i < definicao_.colunas.size(); ++i)
            if (definicao_.colunas[i].chave)
                e.chave << l.valores.value(i);
        e.medida = definicao_.medidaQuantidade ? l.quantidade : l.total;
        e.quantidade = l.quantidade;
        e.total = l.total;
        entrada.push_back(std::move(e));
    }
    return ClassificarCurvaAbc(entrada, denominador, definicao_.opcoes);
}

QString TCurvaAbcVendaBase::linhaCabecalho()
{
    if (!definicao_.linhaRamo || !edtramo_atividade)
        return {};
    const QString ramo = edtramo_atividade->nome->text().trimmed();
    return QStringLiteral("Ramo de Atividade ==> ") + (ramo.isEmpty() ? QStringLiteral("Todos") : ramo);
}

void TCurvaAbcVendaBase::aposMostrarTabela()
{
    ui::DataTableModel* m = modeloGrade();
    m->setRowForeground([m](int linha) {
        return CorClasseCurvaAbc(m->value(linha, QStringLiteral("PERCENTUAL_ACUMULADO")).toDouble());
    });
}

void TCurvaAbcVendaBase::zerarResumo()
{
    for (int i = 0; i < 4; ++i) {
        if (!lblitem[size_t(i)])
            continue;
        lblitem[size_t(i)]->setText(QStringLiteral("0"));
        lblquantidade[size_t(i)]->setText(definicao_.quantidadeInicial);
        lbltotal[size_t(i)]->setText(QStringLiteral("0,00"));
    }
}

void TCurvaAbcVendaBase::escreverResumo(const CurvaAbc& curva)
{
    for (size_t i = 0; i < 4; ++i) {
        if (!lblitem[i])
            continue;
        const ResumoClasseAbc& r = i < 3 ? curva.classes[i] : curva.geral;
        lblitem[i]->setText(QString::number(r.itens));
        lblquantidade[i]->setText(report::formatNumber(r.quantidade, curva_abc_venda::QtdCurva));
        lbltotal[i]->setText(report::formatNumber(r.total, definicao_.mascaraTotalResumo));
    }
}

void TCurvaAbcVendaBase::concluirCurva()
{
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    QList<ui::ColumnSpec> grade{{QStringLiteral("SEQ"), definicao_.tituloPosicao, 50, direita}};
    for (const ColunaCurvaAbc& c : definicao_.colunas)
        if (!c.tituloGrade.isEmpty())
            grade << ui::ColumnSpec{c.campo, c.tituloGrade, c.larguraGrade};
    grade << ui::ColumnSpec{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, direita, curva_abc_venda::QtdCurva};
    if (definicao_.precoMedio)
        grade << ui::ColumnSpec{QStringLiteral("PRECO_MEDIO"), QStringLiteral("Preço Médio"), 80, direita, curva_abc_venda::ValorCurva};
    if (definicao_.totalNaGrade)
        grade << ui::ColumnSpec{QStringLiteral("TOTAL"), QStringLiteral("Total"), 100, direita, curva_abc_venda::ValorCurva};
    grade << ui::ColumnSpec{definicao_.campoPercentual, definicao_.tituloPercentual, 70, direita, curva_abc_venda::QtdCurva}
          << ui::ColumnSpec{QStringLiteral("PERCENTUAL_ACUMULADO"), QStringLiteral("% Acum."), 70, direita, curva_abc_venda::QtdCurva};
    definirColunasGrade(grade);
    dbgrid->setObjectName(!definicao_.nomeGrade.isEmpty()                               ? definicao_.nomeGrade
                          : definicao_.colunas.first().campo == QLatin1String("PRODUTO") ? QStringLiteral("dbproduto")
                                                                                          : QStringLiteral("dbcliente"));
    dbgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    definirCampoAoSubir(periodo.final->edit);

    // The class boxes under the grid.
    auto* caixas = new QHBoxLayout;
    const char* nomes[] = {"regiao_a", "regiao_b", "regiao_c", "total"};
    const int quantas = definicao_.caixaGeral ? 4 : 3;
    for (int i = 0; i < quantas; ++i) {
        auto* box = new QGroupBox(definicao_.titulosCaixas.value(i), this);
        box->setObjectName(i < 3 ? QStringLiteral("gb") + QString::fromLatin1(nomes[i]) : QStringLiteral("gbtotal"));
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 2, 6, 2);
        g->setVerticalSpacing(0);
        const char* rotulos[] = {"Itens ==>", "Qtde ==>", "Total ==>"};
        std::array<QLabel*, 4>* alvos[] = {&lblitem, &lblquantidade, &lbltotal};
        const char* prefixos[] = {"lblitem_", "lblquantidade_", "lbltotal_"};
        for (int k = 0; k < 3; ++k) {
            auto* r = new QLabel(QString::fromUtf8(rotulos[k]), box);
            QFont f = r->font();
            f.setBold(true);
            r->setFont(f);
            auto* v = new QLabel(box);
            v->setObjectName(QString::fromLatin1(prefixos[k]) + QString::fromLatin1(nomes[i]));
            v->setAlignment(direita);
            v->setMinimumWidth(90);
            g->addWidget(r, k, 0);
            g->addWidget(v, k, 1);
            (*alvos[k])[size_t(i)] = v;
        }
        caixas->addWidget(box);
    }
    if (!definicao_.caixaGeral) {
        auto* legenda = new QLabel(QStringLiteral("Região A --> 0% à 80 %\nRegião B --> 80,001% à 95 %\n"
                                                  "Região C --> 95,001% à 100 %"),
                                   this);
        QFont f = legenda->font();
        f.setBold(true);
        legenda->setFont(f);
        caixas->addWidget(legenda);
    }
    adicionarPadrao([this] { zerarResumo(); });

    montarLayout(adicionarLayout(QStringLiteral("qr_windows")));
    if (definicao_.layoutTexto)
        montarLayout(adicionarLayout(QStringLiteral("qr_dos"), true));
    definirTextoNoDestino(definicao_.layoutTexto);

    concluirGerar();
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertLayout(principal->count() - 1, caixas);
    zerarResumo();
}

void TCurvaAbcVendaBase::montarLayout(LayoutRelatorio& lr)
{
    const bool texto = lr.texto;
    ListagemNotas d;
    d.endereco = true;
    if (!linhaCabecalho().isEmpty()) {
        d.linhasBloco = 1;
        d.blocoColunas = [this](const report::Context&) { return linhaCabecalho(); };
    }
    const Qt::Alignment direita = Qt::AlignRight;
    d.colunas << ColunaNotas{QStringLiteral("Posição"), {}, QStringLiteral("SEQ"), 0, 40, direita, {},
                             [](const report::Context& c) { return c.text(QStringLiteral("SEQ")) + QStringLiteral("º"); }};
    for (const ColunaCurvaAbc& c : definicao_.colunas)
        if (!c.tituloImpresso.isEmpty())
            d.colunas << ColunaNotas{c.tituloImpresso, {}, c.campo, c.x, c.largura, c.alinhamento};
    // The graphic product layout prints shares with two decimals.
    const QString perc = !texto && definicao_.precoMedio ? curva_abc_venda::ValorCurva : curva_abc_venda::QtdCurva;
    d.colunas << ColunaNotas{QStringLiteral("Quantidade"), {}, QStringLiteral("QUANTIDADE"), 380, 70, direita, curva_abc_venda::QtdCurva}
              << ColunaNotas{QStringLiteral("Total"), {}, QStringLiteral("TOTAL"), 454, 80, direita, curva_abc_venda::ValorCurva}
              << ColunaNotas{definicao_.tituloPercentual == QLatin1String("% Venda") ? QStringLiteral("% Perc.")
                                                                                    : definicao_.tituloPercentual,
                             {}, definicao_.campoPercentual, 538, 50, direita, perc}
              << ColunaNotas{QStringLiteral("Acum."), {}, QStringLiteral("PERCENTUAL_ACUMULADO"), 592, 50, direita, perc}
              << ColunaNotas{QStringLiteral("Região"), {}, QStringLiteral("REGIAO"), 646, 40, direita};
    if (!texto && definicao_.precoMedio) {
        // The product screen's graphic layout sums quantity and value alone, without a caption.
        d.somas = {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL")};
    } else {
        d.rotuloTotal = QStringLiteral("T.O.T.A.L    G.E.R.A.L...:");
        d.somas = {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL"), definicao_.campoPercentual};
    }
    MontarListagemNotas(lr, d);

    // The three class boxes under the totals, with the texts of the screen's labels.
    report::Band& s = lr.relatorio.layout().summary;
    const double h = texto ? 1 : report::px(12);
    const double y0 = s.height + (texto ? 1 : report::px(6));
    const QStringList titulos{QStringLiteral("Região A ==> 0% à 80%"), QStringLiteral("Região B ==> 80,001% à 95%"),
                              QStringLiteral("Região C ==> 95,001% à 100 %")};
    const double largura = texto ? 42 : report::px(220);
    for (size_t i = 0; i < 3; ++i) {
        const double x = double(i) * (largura + (texto ? 3 : report::px(12)));
        if (texto)
            s.addLabel({x, y0, largura, 1}, QString(int(largura), QLatin1Char('-')));
        else
            s.addBox({x, y0, largura, 4 * h + report::px(6)});
        const double yt = y0 + (texto ? 1 : report::px(2));
        s.addLabel({x + (texto ? 0 : report::px(4)), yt, largura, h}, titulos[int(i)]).setBold();
        const char* rotulos[] = {"Itens ==>", "Qtde ==>", "Total ==>"};
        const std::array<QLabel*, 4>* fontes[] = {&lblitem, &lblquantidade, &lbltotal};
        for (int k = 0; k < 3; ++k) {
            const double yk = yt + (k + 1) * h;
            s.addLabel({x + (texto ? 0 : report::px(4)), yk, texto ? 12 : report::px(70), h}, QString::fromUtf8(rotulos[k]))
                .setBold();
            const std::array<QLabel*, 4>* fonte = fontes[k];
            s.addComputed({x + (texto ? 12 : report::px(80)), yk, largura - (texto ? 13 : report::px(88)), h},
                          [fonte, i](const report::Context&) { return (*fonte)[i] ? (*fonte)[i]->text() : QString(); },
                          QString(), Qt::AlignRight);
        }
    }
    s.height = y0 + (texto ? 6 : 4 * h + report::px(10));
}
