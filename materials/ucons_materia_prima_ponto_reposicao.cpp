#include "materials/ucons_materia_prima_ponto_reposicao.h"
#include "platform/ui/screen.h"

#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uconsulta.h"
#include "frames/usenha.h"
#include "materials/regras_materia_prima.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

QList<LinhaReposicao> ListarReposicao(db::Transaction& tr, const FiltroReposicao& f)
{
    // What is still to come of the open order lines; none counts 0.
    const QString aberto = f.pedidos ? QStringLiteral("COALESCE((SELECT SUM(I.QUANTIDADE_CONSUMO) - "
                                                      "SUM(COALESCE(I.QUANTIDADE_FATURADA, 0)) FROM IT_PEDIDO_COMPRA I "
                                                      "WHERE I.EMPRESA = P.EMPRESA AND I.MATERIA_PRIMA = P.CADASTRO "
                                                      "AND I.STATUS = 'Pendente'), 0)")
                                     : QStringLiteral("0");
    QString sql = QStringLiteral(
        "SELECT P.CADASTRO, P.DESCRICAO, P.UNIDADE, %1 AS PEDIDOS, COALESCE(P.SALDO, 0), P.MINIMA, "
        "COALESCE(P.COMPRA_CUSTO_MEDIO, 0), COALESCE(P.COMPRA_ULTIMO_CUSTO, 0), "
        "(SELECT FIRST 1 S.STATUS_ORDEM_COMPRA FROM IT_SOLICITACAO_ORDEM_COMPRA S WHERE S.EMPRESA = P.EMPRESA "
        "AND S.MATERIA_PRIMA = P.CADASTRO ORDER BY S.NUMERO DESC) "
        "FROM PRODUTO P WHERE P.EMPRESA = :EMPRESA AND P.TIPO_MATERIA_PRIMA = '2' AND P.CONTROLA_ESTOQUE = '2' "
        "AND P.MINIMA > 0 AND ROUND(P.MINIMA, 3) > ROUND(COALESCE(P.SALDO, 0) + %1, 3)")
                      .arg(aberto);
    if (!f.inativos)
        sql += QStringLiteral(" AND P.INATIVO = '1'");
    const QString texto = f.texto;
    if (f.porDescricao) {
        if (texto.startsWith(QLatin1Char('*')))
            sql += QStringLiteral(" AND P.DESCRICAO CONTAINING CAST(:TEXTO AS VARCHAR(120))");
        else
            sql += QStringLiteral(" AND P.DESCRICAO %1 CAST(:TEXTO AS VARCHAR(120))")
                       .arg(f.decrescente ? QStringLiteral("<") : QStringLiteral(">="));
        sql += QStringLiteral(" ORDER BY P.DESCRICAO, P.CADASTRO");
    } else {
        sql += QStringLiteral(" AND P.CADASTRO %1 :CODIGO ORDER BY P.CADASTRO")
                   .arg(f.decrescente ? QStringLiteral("<") : QStringLiteral(">="));
    }
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    if (f.porDescricao) {
        q.setString(QStringLiteral("TEXTO"), (texto.startsWith(QLatin1Char('*')) ? texto.mid(1) : texto).left(120));
    } else {
        bool ok = false;
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        q.setInt(QStringLiteral("CODIGO"), ok ? codigo : 0);
    }
    q.open();
    QList<LinhaReposicao> linhas;
    for (; !q.eof(); q.next()) {
        LinhaReposicao l;
        l.cadastro = q.field(0).asInt();
        l.descricao = q.field(1).asString();
        l.unidade = q.field(2).asString();
        l.pedidos = os::roundHalfAway(q.field(3).asDouble(), 3);
        l.atual = q.field(4).asDouble();
        l.minimo = q.field(5).asDouble();
        l.sugestao = SugestaoCompraReposicao(l.minimo, l.pedidos, l.atual);
        l.custo = CustoUnitarioReposicao(q.field(6).asDouble(), q.field(7).asDouble());
        l.total = TotalReposicao(l.custo, l.sugestao);
        l.status = q.field(8).asString();
        l.critica = LinhaReposicaoCritica(l.minimo, l.atual);
        linhas << l;
    }
    return linhas;
}

Tfrmcons_materia_prima_ponto_reposicao::Tfrmcons_materia_prima_ponto_reposicao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcons_materia_prima_ponto_reposicao"), parent)
{
    setWindowTitle(QStringLiteral("Consulta do Ponto de Reposição dos Materiais"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* v = new QVBoxLayout(this);
    dbconsulta = new QTableView(this);
    dbconsulta->setObjectName(QStringLiteral("dbconsulta"));
    dbconsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbconsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbconsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    dbconsulta->verticalHeader()->hide();
    modelo_ = new QStandardItemModel(this);
    const std::pair<const char*, int> colunas[] = {
        {"Cadastro", 50},    {"Descrição do Material", 330}, {"UN", 25},          {"Pedidos", 50},
        {"Est. Atual", 60},  {"Est. Mínimo", 60},           {"Suj. Compra", 60}, {"Preço Custo", 60},
        {"Total", 60},       {"Status", 55}};
    QStringList titulos;
    for (const auto& [t, l] : colunas)
        titulos << QString::fromUtf8(t);
    modelo_->setHorizontalHeaderLabels(titulos);
    dbconsulta->setModel(modelo_);
    for (int i = 0; i < int(std::size(colunas)); ++i)
        dbconsulta->setColumnWidth(i, colunas[i].second + 20);
    v->addWidget(dbconsulta, 1);

    auto* dica = new QLabel(QStringLiteral("Para Consultar o Histórico do Material, Pressione a Tecla F12"), this);
    dica->setStyleSheet(QStringLiteral("color: red;"));
    auto* legenda = new QLabel(QStringLiteral("Estoque Atual Abaixo de 30% do Estoque Mínimo"), this);
    legenda->setStyleSheet(QStringLiteral("color: purple;"));
    auto* linhaDicas = new QHBoxLayout;
    linhaDicas->addWidget(dica);
    linhaDicas->addStretch();
    linhaDicas->addWidget(legenda);
    v->addLayout(linhaDicas);

    auto* linha = new QHBoxLayout;
    cbdescricao = new QCheckBox(QStringLiteral("Consultar pela Descrição do Material ( F2 )"), this);
    cbdescricao->setChecked(true);
    cbinativo = new QCheckBox(QStringLiteral("Listar os Materiais Inativos (F10)"), this);
    cbpedidos = new QCheckBox(QStringLiteral("Listar os Pedidos de Compra em Aberto (F11)"), this);
    for (QCheckBox* c : {cbdescricao, cbinativo, cbpedidos})
        linha->addWidget(c);
    linha->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    for (QPushButton* b : {btnImprimir, btnVoltar, btnSair}) {
        b->setAutoDefault(false);
        linha->addWidget(b);
    }
    v->addLayout(linha);

    connect(cbdescricao, &QCheckBox::clicked, this, [this] {
        if (cbdescricao->isChecked())
            recomecar(QString());
        dbconsulta->setFocus();
    });
    for (QCheckBox* c : {cbinativo, cbpedidos})
        connect(c, &QCheckBox::clicked, this, [this] {
            recomecar(QString());
            dbconsulta->setFocus();
        });
    keys().addAction({Qt::Key_Up, Qt::NoModifier, [this] { subir(); }, false, dbconsulta});
    keys().addAction({Qt::Key_Down, Qt::NoModifier, [this] { descer(); }, false, dbconsulta});
    AoEnterNoCampo(this, dbconsulta, [this] { escolher(); });
    const auto alterna = [this](QCheckBox* c) {
        return [c] { c->click(); };
    };
    keys().addAction({Qt::Key_F2, Qt::NoModifier, alterna(cbdescricao)});
    keys().addAction({Qt::Key_F10, Qt::NoModifier, alterna(cbinativo)});
    keys().addAction({Qt::Key_F11, Qt::NoModifier, alterna(cbpedidos)});
    keys().addAction({Qt::Key_F12, Qt::NoModifier, [this] { historico(); }});
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { escolher(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(dbconsulta, &QTableView::doubleClicked, this, [this] { escolher(); });
    resize(1000, 560);
}

void Tfrmcons_materia_prima_ponto_reposicao::listar()
{
    filtro_.inativos = cbinativo->isChecked();
    filtro_.pedidos = cbpedidos->isChecked();
    filtro_.porDescricao = cbdescricao->isChecked();
    dm->trgeral->ensureActive();
    linhas_ = ListarReposicao(*dm->trgeral, filtro_);
    modelo_->removeRows(0, modelo_->rowCount());
    for (const LinhaReposicao& l : linhas_) {
        const auto numero = [](double v, int casas) {
            auto* i = new QStandardItem(os::formatNumber(v, casas));
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return i;
        };
        QList<QStandardItem*> itens{numero(l.cadastro, 0),  new QStandardItem(l.descricao), new QStandardItem(l.unidade),
                                    numero(l.pedidos, 3),   numero(l.atual, 3),            numero(l.minimo, 3),
                                    numero(l.sugestao, 3),  numero(l.custo, 3),            numero(l.total, 2),
                                    new QStandardItem(l.status)};
        for (QStandardItem* i : itens)
            i->setForeground(l.critica ? QColor(128, 0, 128) : QColor(Qt::black));
        modelo_->appendRow(itens);
    }
    // A list of the rows before the key opens on its last row.
    if (!linhas_.isEmpty())
        dbconsulta->selectRow(filtro_.decrescente ? int(linhas_.size()) - 1 : 0);
}

void Tfrmcons_materia_prima_ponto_reposicao::recomecar(const QString& texto)
{
    filtro_.texto = texto;
    filtro_.decrescente = false;
    listar();
}

QString Tfrmcons_materia_prima_ponto_reposicao::chaveLinha(int linha) const
{
    if (linha < 0 || linha >= linhas_.size())
        return {};
    return filtro_.porDescricao ? linhas_[linha].descricao : QString::number(linhas_[linha].cadastro);
}

void Tfrmcons_materia_prima_ponto_reposicao::deslizar(bool decrescente)
{
    filtro_.texto = chaveLinha(dbconsulta->currentIndex().row());
    filtro_.decrescente = decrescente;
    listar();
}

void Tfrmcons_materia_prima_ponto_reposicao::subir()
{
    const int linha = dbconsulta->currentIndex().row();
    if (linha > 0 && linha < linhas_.size()) {
        dbconsulta->selectRow(linha - 1);
        return;
    }
    // Above the first row of a list from a key onwards: the rows before it.
    if (!filtro_.decrescente)
        deslizar(true);
}

void Tfrmcons_materia_prima_ponto_reposicao::descer()
{
    const int linha = dbconsulta->currentIndex().row();
    if (linha >= 0 && linha + 1 < linhas_.size()) {
        dbconsulta->selectRow(linha + 1);
        return;
    }
    // Below the last row of a list of the rows before a key (or an empty
    // one): the rows from the current one onwards.
    if (filtro_.decrescente)
        deslizar(false);
}

void Tfrmcons_materia_prima_ponto_reposicao::screenShown()
{
    recomecar(QString());
    if (!ConsultaPontoReposicaoLogin || linhas_.isEmpty()) {
        dbconsulta->setFocus();
        return;
    }
    // Asked on every opening until the next login sets the switch again.
    if (!Confirmar(QStringLiteral("Existem  ") + QString::number(linhas_.size()) +
                   QStringLiteral("  Materiais que estão com o Estoque Mínimo Atingido.") + QStringLiteral("\n\n") +
                   QStringLiteral("Desejas Consultar a Lista Completa dos Materiais ?"))) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    dbconsulta->selectRow(0);
    dbconsulta->setFocus();
}

void Tfrmcons_materia_prima_ponto_reposicao::escolher()
{
    const int linha = dbconsulta->currentIndex().row();
    if (linha >= 0 && linha < linhas_.size())
        CodigoSelecionado = linhas_[linha].cadastro;
    accept();
}

void Tfrmcons_materia_prima_ponto_reposicao::historico()
{
    const int linha = dbconsulta->currentIndex().row();
    if (linha < 0 || linha >= linhas_.size())
        return;
    MateriaPrimaHistorico = linhas_[linha].cadastro;
    RestaurarTelaAtiva restaurar{windowTitle()};
    AbrirFormulario(QStringLiteral("Tfrmcons_historico_materia_prima"), nullptr, true);
}

void Tfrmcons_materia_prima_ponto_reposicao::pesquisar(QChar tecla)
{
    const bool digito = tecla.isDigit();
    cbdescricao->setChecked(!digito);
    TextoPesquisa = QString(tecla);
    ModoPesquisa = digito ? QStringLiteral("s") : QStringLiteral("n");
    RotuloPesquisa = digito ? QStringLiteral("Cadastro do Material") : QStringLiteral("Descrição do Material");
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        MostrarConsulta();
    }
    bool ok = true;
    if (digito)
        TextoPesquisa.trimmed().toLongLong(&ok);
    if (!ok) {
        MensagemAtencao(QStringLiteral("Cadastro do Material não Informado ou Inválido. Verifique..."));
        return;
    }
    recomecar(TextoPesquisa);
}

void Tfrmcons_materia_prima_ponto_reposicao::keyPressEvent(QKeyEvent* evento)
{
    const QString t = evento->text();
    if (t.size() == 1 && evento->modifiers() == Qt::NoModifier &&
        (t[0] == QLatin1Char('*') || t[0].isLetterOrNumber())) {
        pesquisar(t[0]);
        return;
    }
    ui::Screen::keyPressEvent(evento);
}

void Tfrmcons_materia_prima_ponto_reposicao::imprimir()
{
    if (linhas_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas na Impressão. Verifique..."));
        return;
    }
    report::MemoryDataSource dados({QStringLiteral("CADASTRO"), QStringLiteral("DESCRICAO"), QStringLiteral("UNIDADE"),
                                    QStringLiteral("PEDIDOS"), QStringLiteral("ATUAL"), QStringLiteral("MINIMO"),
                                    QStringLiteral("SUGESTAO"), QStringLiteral("CUSTO"), QStringLiteral("TOTAL")});
    for (const LinhaReposicao& l : linhas_)
        dados.addRow({l.cadastro, l.descricao, l.unidade, l.pedidos, l.atual, l.minimo, l.sugestao, l.custo, l.total});
    report::Report r;
    auto& l = r.layout();
    MontarCabecalhoPadrao(l);
    TituloRelatorio = QStringLiteral("Ponto de Reposição dos Materiais");
    l.title.height = 14;
    l.title.addLabel({0, 0, l.width(), 14}, ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO) +
                                                QStringLiteral(" - Ponto de Reposição dos Materiais"));
    const struct {
        const char* titulo;
        const char* campo;
        double x, largura;
        const char* mascara;
    } colunas[] = {
        {"Cadastro", "CADASTRO", 0, 40, nullptr},      {"Descrição do Material", "DESCRICAO", 42, 200, nullptr},
        {"UN", "UNIDADE", 244, 20, nullptr},            {"Pedidos", "PEDIDOS", 266, 40, ",0.00"},
        {"Est Atual", "ATUAL", 308, 45, ",0.00"},       {"Est Mínimo", "MINIMO", 355, 45, ",0.00"},
        {"Suj. Compra", "SUGESTAO", 402, 45, ",0.00"},  {"Preço Custo", "CUSTO", 449, 45, ",0.00"},
        {"Total", "TOTAL", 496, 45, ",0.00"},
    };
    l.columnHeader.height = 12;
    l.detail.height = 11;
    for (const auto& c : colunas) {
        const Qt::Alignment a = c.mascara ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel({c.x, 0, c.largura, 11}, QString::fromUtf8(c.titulo), a);
        l.detail.addField({c.x, 0, c.largura, 10}, QString::fromLatin1(c.campo),
                          c.mascara ? QString::fromLatin1(c.mascara) : QString(), a);
    }
    l.summary.height = 14;
    l.summary.addLabel({300, 2, 150, 11}, QStringLiteral("T.O.T.A.L. G.E.R.A.L....:"));
    l.summary.addTotal({449, 2, 92, 11}, report::TotalKind::Sum, QStringLiteral("TOTAL"), QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
    r.setDataSource(&dados);
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    SaidaRelatorio(r, destino, this);
    report::closeAllPreviews();
}
