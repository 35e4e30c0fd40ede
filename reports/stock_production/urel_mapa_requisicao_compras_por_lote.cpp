#include "reports/stock_production/urel_mapa_requisicao_compras_por_lote.h"

#include "frames/formularios.h"
#include "frames/relatorio_filtros.h"
#include "reports/stock_production/necessidade_lotes.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace requisicao_lotes {

const QString MensagemSemLotes =
    QStringLiteral("Informe o's Lote's de Produção na Requisiçao de Compras. Verifique...");

// Each map prints its own title: the rows' source sets it when a run reads
// its first row, before the page header is drawn.
class FonteComTitulo : public report::DataSource {
public:
    FonteComTitulo(report::DataSource& fonte, QString titulo) : fonte_(fonte), titulo_(std::move(titulo)) {}
    QStringList fieldNames() const override { return fonte_.fieldNames(); }
    bool first() override
    {
        TituloRelatorio = titulo_;
        return fonte_.first();
    }
    bool next() override { return fonte_.next(); }
    QVariant value(int coluna) const override { return fonte_.value(coluna); }

private:
    report::DataSource& fonte_;
    QString titulo_;
};

// x and width in points (graphic) or characters (text).
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w, xt, wt;
    Qt::Alignment a;
    const char* mascara;
};

void Colunas(report::Layout& l, bool t, const std::vector<Coluna>& colunas)
{
    using report::px;
    const double linha = t ? 1 : px(14);
    l.columnHeader.height = t ? 2 : linha + px(3);
    l.detail.height = linha;
    for (const Coluna& c : colunas) {
        const QRectF r = t ? QRectF(c.xt, 0, c.wt, 1) : QRectF(px(c.x), 0, px(c.w), linha);
        if (c.titulo) {
            auto& e = l.columnHeader.addLabel(r, QString::fromUtf8(c.titulo), c.a);
            if (!t)
                e.setBold();
        }
        l.detail.addField(r, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara), c.a);
    }
    if (t)
        MontarRegraRelatorio(l, l.columnHeader, 1, true);
    else
        l.columnHeader.addLine(linha + px(1));
}

// "T.O.T.A.L    G.E.R.A.L...:" with the sum of a column.
void TotalGeral(report::Layout& l, bool t, const char* campo, double x, double w, double xt, double wt,
                const QString& mascara)
{
    using report::px;
    const double linha = t ? 1 : px(14);
    l.summary.height = t ? 2 : linha + px(6);
    MontarRegraRelatorio(l, l.summary, 0, t);
    const double y = t ? 1 : px(4);
    auto& r = l.summary.addLabel(t ? QRectF(xt - 32, y, 30, 1) : QRectF(px(x - 200), y, px(195), linha),
                                 QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), Qt::AlignRight);
    auto& v = l.summary.addTotal(t ? QRectF(xt, y, wt, 1) : QRectF(px(x), y, px(w), linha), report::TotalKind::Sum,
                                 QString::fromLatin1(campo), mascara);
    if (!t) {
        r.setBold();
        v.setBold();
    }
}

} // namespace requisicao_lotes

// ---------------------------------------------------------------------------

GradeLotesRequisicao::GradeLotesRequisicao(QWidget* tela, ui::KeyFilter* teclas, db::Transaction& transacao,
                                           db::MemoryTable& tabela)
    : QTableView(tela), tr_(transacao), tb_(tabela)
{
    setObjectName(QStringLiteral("dbgrid"));
    tb_.addField(QStringLiteral("lote"), db::FieldType::Integer);
    tb_.addField(QStringLiteral("referencia"), db::FieldType::VarChar, 30);
    tb_.addField(QStringLiteral("descricao_produto"), db::FieldType::VarChar, 120);
    tb_.open();

    modelo_ = new ui::DataTableModel(tb_, this);
    modelo_->setEditable(true);
    QList<ui::ColumnSpec> colunas{{QStringLiteral("lote"), QStringLiteral("Nº Lote"), 80}};
    colunas.last().buttonClick = [this](int) { pesquisar(); };
    colunas << ui::ColumnSpec{QStringLiteral("referencia"), QStringLiteral("Referência"), 150}
            << ui::ColumnSpec{QStringLiteral("descricao_produto"), QStringLiteral("Descrição do Produto"), 420};
    colunas[1].readOnly = colunas[2].readOnly = true;
    modelo_->setColumns(colunas);
    modelo_->setupView(this);
    // Typing on a lot cell starts its editor with the key typed.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(modelo_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& de) {
        if (ajustando_ || de.column() != 0)
            return;
        const int linha = de.row();
        QTimer::singleShot(0, this, [this, linha] {
            definirLote(linha, modelo_->value(linha, QStringLiteral("lote")).toInt());
        });
    });

    teclas->addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisar(); }, false, this});
    teclas->addAction({Qt::Key_F3, Qt::NoModifier,
                       [this] {
                           if (currentIndex().column() > 0)
                               return;
                           RestaurarTelaAtiva restaurar{window()->windowTitle()};
                           AbrirFormulario(QStringLiteral("Tfrmmov_programacao_lote"), nullptr, true);
                       },
                       false, this});
    // Enter moves on; on an empty lot it leaves the grid for printing.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas->addAction({tecla, Qt::NoModifier,
                           [this] {
                               const QModelIndex i = currentIndex();
                               if (QWidget* editor = editorAberto()) {
                                   commitData(editor);
                                   closeEditor(editor, QAbstractItemDelegate::NoHint);
                               }
                               const int linha = qMax(0, i.row());
                               const int digitado = modelo_->value(linha, QStringLiteral("lote")).toInt();
                               if (digitado <= 0) {
                                   if (aposUltimo)
                                       aposUltimo->setFocus();
                                   return;
                               }
                               // After the row was read: the next row, or this one when the lot did not exist.
                               QTimer::singleShot(0, this, [this, linha, digitado] {
                                   const bool ficou =
                                       modelo_->value(linha, QStringLiteral("lote")).toInt() == digitado &&
                                       !modelo_->value(linha, QStringLiteral("descricao_produto")).isNull();
                                   irParaLote(ficou ? linha + 1 : linha);
                               });
                           },
                           false, this});
    garantirLinhaVazia();
}

void GradeLotesRequisicao::keyPressEvent(QKeyEvent* evento)
{
    const bool editando = state() == QAbstractItemView::EditingState;
    if (evento->key() == Qt::Key_Delete) {
        // Ctrl+Del removes nothing; while a lot is typed Delete edits its text.
        if (evento->modifiers() == Qt::NoModifier && !editando)
            excluirLinha(currentIndex().row());
        evento->accept();
        return;
    }
    if (evento->key() == Qt::Key_Down && evento->modifiers() == Qt::NoModifier) {
        irParaLote(currentIndex().row() + 1);
        evento->accept();
        return;
    }
    QTableView::keyPressEvent(evento);
}

void GradeLotesRequisicao::currentChanged(const QModelIndex& atual, const QModelIndex& anterior)
{
    QTableView::currentChanged(atual, anterior);
    // Reference and description are read, not typed: on to the next lot.
    if (!ajustando_ && atual.isValid() && atual.column() > 0) {
        const int linha = atual.row();
        QTimer::singleShot(0, this, [this, linha] { irParaLote(linha + 1); });
    }
}

QWidget* GradeLotesRequisicao::editorAberto() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    // The cell's editor: the viewport's child the window's focus is in, or
    // the one shown.
    for (QWidget* w = window()->focusWidget(); w; w = w->parentWidget())
        if (w->parentWidget() == viewport())
            return w;
    for (QObject* o : viewport()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible())
            return w;
    return nullptr;
}

void GradeLotesRequisicao::irParaLote(int linha)
{
    const int n = modelo_->rowCount();
    if (n == 0)
        return;
    setCurrentIndex(modelo_->index(qBound(0, linha, n - 1), 0));
}

void GradeLotesRequisicao::garantirLinhaVazia()
{
    ajustando_ = true;
    bool vazia = false;
    if (tb_.recordCount() > 0) {
        tb_.last();
        vazia = tb_.field(QStringLiteral("lote")).asInt() <= 0;
    }
    if (!vazia)
        tb_.appendRecord({QVariant(), QVariant(), QVariant()});
    ajustando_ = false;
}

bool GradeLotesRequisicao::definirLote(int linha, int numero)
{
    if (linha < 0 || linha >= tb_.recordCount())
        return false;
    bool achado = false;
    QString referencia, descricao;
    if (numero > 0) {
        tr_.ensureActive();
        db::Query q(tr_, QStringLiteral("SELECT L.REFERENCIA, P.DESCRICAO FROM LOTE L LEFT JOIN PRODUTO P ON "
                                        "P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.PRODUTO "
                                        "WHERE L.EMPRESA = :EMPRESA AND L.NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero);
        q.open();
        achado = !q.isEmpty();
        if (achado) {
            referencia = q.field(0).asString();
            descricao = q.field(1).asString();
        }
    }
    ajustando_ = true;
    tb_.setRecNo(linha + 1);
    if (!achado) {
        // A row whose lot does not exist is not kept.
        tb_.remove();
    } else {
        tb_.edit();
        tb_.field(QStringLiteral("lote")).setInt(numero);
        tb_.field(QStringLiteral("referencia")).setString(referencia);
        tb_.field(QStringLiteral("descricao_produto")).setString(descricao);
        tb_.post();
    }
    ajustando_ = false;
    garantirLinhaVazia();
    if (!achado)
        irParaLote(linha);
    return achado;
}

void GradeLotesRequisicao::pesquisar()
{
    if (currentIndex().column() > 0)
        return;
    if (QWidget* editor = editorAberto())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    const int linha = qMax(0, currentIndex().row());
    IndicePesquisaNome = QStringLiteral("IDXREFERENCIA_LOTE");
    IndicePesquisaAlternativo.clear();
    TextoPesquisa.clear();
    ModoPesquisa = QStringLiteral("n");
    CodigoSelecionado = 0;
    {
        RestaurarTelaAtiva restaurar{window()->windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcons_lote_producao"), nullptr, true);
    }
    if (CodigoSelecionado != 0)
        definirLote(linha, CodigoSelecionado);
    setFocus();
}

void GradeLotesRequisicao::excluirLinha(int linha)
{
    if (linha >= 0 && linha < tb_.recordCount() && modelo_->value(linha, QStringLiteral("lote")).toInt() > 0 &&
        Confirmar(QStringLiteral("Confirma a exclusão do Item do Lote ?"))) {
        ajustando_ = true;
        tb_.setRecNo(linha + 1);
        tb_.remove();
        ajustando_ = false;
    }
    garantirLinhaVazia();
    irParaLote(linha);
    setFocus();
}

QList<int> GradeLotesRequisicao::lotes() const
{
    QList<int> r;
    for (int i = 0; i < modelo_->rowCount(); ++i) {
        const int l = modelo_->value(i, QStringLiteral("lote")).toInt();
        if (l > 0 && !r.contains(l))
            r << l;
    }
    return r;
}

void GradeLotesRequisicao::limpar()
{
    ajustando_ = true;
    tb_.emptyTable();
    ajustando_ = false;
    garantirLinhaVazia();
    irParaLote(0);
}

// ---------------------------------------------------------------------------

Tfrmrel_mapa_requisicao_compras_por_lote::Tfrmrel_mapa_requisicao_compras_por_lote(QWidget* pai)
    : TRelatorioBase(QStringLiteral("frmrel_mapa_requisicao_compras_por_lote"),
                     QStringLiteral("Mapa da Requisição de Compras por Lotes..."), pai)
{
    dbgrid = new GradeLotesRequisicao(this, teclas(), *trgeral, *tbtemp);
    dbgrid->aposUltimo = btnImprimir;
    dbgrid->setMinimumSize(700, 300);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, dbgrid);
    adicionarPadrao([this] { dbgrid->limpar(); });

    tbrequisicao = adicionarTabelaTrabalho(QStringLiteral("tbrequisicao"));
    for (const auto& [nome, tipo, tamanho] :
         {std::tuple{"ESTRUTURA", db::FieldType::VarChar, 10}, std::tuple{"DESCRICAO_ESTRUTURA", db::FieldType::VarChar, 50},
          std::tuple{"MATERIA_PRIMA", db::FieldType::Integer, 0},
          std::tuple{"DESCRICAO_MATERIA_PRIMA", db::FieldType::VarChar, 120},
          std::tuple{"UNIDADE_COMPRA", db::FieldType::VarChar, 3}, std::tuple{"UNIDADE_CONSUMO", db::FieldType::VarChar, 3},
          std::tuple{"QUANTIDADE", db::FieldType::Double, 0}, std::tuple{"ESTOQUE", db::FieldType::Double, 0},
          std::tuple{"VALOR", db::FieldType::Double, 0}, std::tuple{"TOTAL", db::FieldType::Double, 0},
          std::tuple{"SUGESTAO", db::FieldType::Double, 0}, std::tuple{"CONTROLA_ESTOQUE", db::FieldType::VarChar, 1}})
        tbrequisicao->addField(QString::fromLatin1(nome), tipo, tamanho);
    tbrequisicao->open();

    montarProgramacao(adicionarLayout(QStringLiteral("qr_programacao_windows")));
    montarProgramacao(adicionarLayout(QStringLiteral("qr_programacao_dos"), true));
    montarRequisicao(adicionarLayout(QStringLiteral("qr_requisicao_windows")));
    montarRequisicao(adicionarLayout(QStringLiteral("qr_requisicao_dos"), true));
    definirAposSaida(AposSaida::FecharTela);

    // F1 and F2 when pressed.
    teclas()->removeActions(Qt::Key_F2);
    teclas()->addAction({Qt::Key_F2, Qt::NoModifier,
                         [this] {
                             executarAcao([this] {
                                 RestaurarTelaAtiva restaurar{windowTitle()};
                                 AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                             });
                         },
                         false, nullptr});
    teclas()->addAction({Qt::Key_F1, Qt::NoModifier,
                         [this] {
                             executarAcao([this] {
                                 RestaurarTelaAtiva restaurar{windowTitle()};
                                 AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                             });
                         },
                         false, nullptr});
    // F10 clicks the button, so that what follows a print runs for both.
    teclas()->removeActions(Qt::Key_F10);
    teclas()->addAction({Qt::Key_F10, Qt::NoModifier,
                         [this] {
                             btnImprimir->setFocus();
                             btnImprimir->click();
                         },
                         true, nullptr});
    connect(btnImprimir, &QPushButton::clicked, this, [this] { aposImprimir(); });
    concluirMontagem();
    setTabOrder(dbgrid, btnImprimir);
}

QString Tfrmrel_mapa_requisicao_compras_por_lote::montarTitulo()
{
    return QStringLiteral("Mapa da Programação de Lotes...");
}

void Tfrmrel_mapa_requisicao_compras_por_lote::validarFiltros()
{
    saidaPedida_ = false;
    lotes_ = dbgrid->lotes();
    if (lotes_.isEmpty()) {
        MensagemAtencao(requisicao_lotes::MensagemSemLotes);
        dbgrid->setFocus();
        throw ui::SilentAbort();
    }
}

QString Tfrmrel_mapa_requisicao_compras_por_lote::listaLotes(SqlRelatorio& sql) const
{
    QStringList nomes;
    for (qsizetype i = 0; i < lotes_.size(); ++i) {
        const QString nome = QStringLiteral("LOTE%1").arg(i + 1);
        nomes << QLatin1Char(':') + nome;
        sql.parametro(nome, lotes_[i]);
    }
    return QStringLiteral("AND L.NUMERO IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void Tfrmrel_mapa_requisicao_compras_por_lote::montarConsulta(SqlRelatorio& sql)
{
    sql << QStringLiteral("SELECT L.NUMERO L_NUMERO, L.PREVISAO_ENTREGA L_PREVISAO_ENTREGA, L.REFERENCIA L_REFERENCIA, "
                          "L.PRODUTO L_PRODUTO, P.DESCRICAO P_DESCRICAO, L.QUANTIDADE L_QUANTIDADE, "
                          "L.NUMERO_INICIAL L_NUMERO_INICIAL, L.NUMERO_FINAL L_NUMERO_FINAL, L.EMISSAO L_EMISSAO")
        << QStringLiteral("FROM LOTE L")
        << QStringLiteral("LEFT JOIN PRODUTO P ON P.EMPRESA = L.EMPRESA AND P.CADASTRO = L.PRODUTO")
        << QStringLiteral("WHERE L.EMPRESA = :EMPRESA");
    sql << listaLotes(sql);
    sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
}

bool Tfrmrel_mapa_requisicao_compras_por_lote::carregarDados()
{
    tbrequisicao->emptyTable();
    if (query1->isEmpty())
        return false;
    // The lots' own composition, then the compositions of their sub-assemblies.
    const QString quantidade[] = {QStringLiteral("SUM(PC.QUANTIDADE * L.QUANTIDADE)"),
                                  QStringLiteral("SUM(PCS.QUANTIDADE * L.QUANTIDADE)")};
    const QString composicao[] = {
        QStringLiteral("JOIN PRODUTO_COMPOSICAO PC ON PC.EMPRESA = L.EMPRESA AND PC.PRODUTO = L.PRODUTO"),
        QStringLiteral("JOIN PRODUTO_SUBCONJUNTO_COMPOSICAO PSC ON PSC.EMPRESA = L.EMPRESA AND PSC.PRODUTO = L.PRODUTO\n"
                       "JOIN PRODUTO_COMPOSICAO PCS ON PCS.EMPRESA = PSC.EMPRESA AND PCS.PRODUTO = PSC.SUBCONJUNTO")};
    const QString material[] = {QStringLiteral("PC.MATERIA_PRIMA"), QStringLiteral("PCS.MATERIA_PRIMA")};
    NecessidadeLotes necessidade;
    for (int passo = 0; passo < 2; ++passo) {
        SqlRelatorio sql;
        const QString m = material[passo];
        sql << QStringLiteral("SELECT M.ESTRUTURA, E.DESCRICAO E_DESCRICAO, %1 MATERIA_PRIMA, M.DESCRICAO M_DESCRICAO, "
                              "M.UNIDADE_COMPRA, M.PRECO_CUSTO, M.SALDO, M.UNIDADE, M.UNIDADE_CONVERSAO, "
                              "M.CONTROLA_ESTOQUE, %2 QUANTIDADE")
                   .arg(m, quantidade[passo])
            << QStringLiteral("FROM LOTE L") << composicao[passo]
            << QStringLiteral("LEFT JOIN PRODUTO M ON M.EMPRESA = L.EMPRESA AND M.CADASTRO = %1").arg(m)
            << QStringLiteral("LEFT JOIN ESTRUTURA_MATERIA_PRIMA E ON E.EMPRESA = M.EMPRESA AND E.CADASTRO = M.ESTRUTURA")
            << QStringLiteral("WHERE L.EMPRESA = :EMPRESA") << listaLotes(sql)
            << QStringLiteral("GROUP BY M.ESTRUTURA, E.DESCRICAO, %1, M.DESCRICAO, M.UNIDADE_COMPRA, M.PRECO_CUSTO, "
                              "M.SALDO, M.UNIDADE, M.UNIDADE_CONVERSAO, M.CONTROLA_ESTOQUE")
                   .arg(m)
            << QStringLiteral("ORDER BY E.DESCRICAO, M.ESTRUTURA, M.DESCRICAO, %1").arg(m);
        sql.parametro(QStringLiteral("EMPRESA"), EmpresaAtual);
        db::Query q(*trgeral);
        sql.aplicar(q);
        q.open();
        for (; !q.eof(); q.next()) {
            LinhaNecessidadeLote l;
            l.estrutura = q.field(QStringLiteral("ESTRUTURA")).asString();
            l.descricaoEstrutura = q.field(QStringLiteral("E_DESCRICAO")).asString();
            l.materiaPrima = q.field(QStringLiteral("MATERIA_PRIMA")).asInt();
            l.descricao = q.field(QStringLiteral("M_DESCRICAO")).asString();
            l.unidadeCompra = q.field(QStringLiteral("UNIDADE_COMPRA")).asString();
            l.unidadeConsumo = q.field(QStringLiteral("UNIDADE")).asString();
            l.controlaEstoque = q.field(QStringLiteral("CONTROLA_ESTOQUE")).asString();
            l.precoCusto = q.field(QStringLiteral("PRECO_CUSTO")).asDouble();
            l.saldo = q.field(QStringLiteral("SALDO")).asDouble();
            l.conversao = q.field(QStringLiteral("UNIDADE_CONVERSAO")).asDouble();
            l.quantidade = q.field(QStringLiteral("QUANTIDADE")).asDouble();
            necessidade.adicionar(l);
        }
    }
    LinhasTabelaTrabalho linhas(*tbrequisicao);
    for (const NecessidadeMaterial& n : necessidade.ordenadas()) {
        const LinhaNecessidadeLote& m = n.material;
        linhas.adicionar({m.estrutura, m.descricaoEstrutura, m.materiaPrima, m.descricao, m.unidadeCompra,
                          m.unidadeConsumo, n.quantidade, n.estoque, n.valor, n.total, n.sugestao, m.controlaEstoque});
    }
    linhas.carregar();
    return true;
}

QList<LayoutRelatorio*> Tfrmrel_mapa_requisicao_compras_por_lote::escolherLayouts()
{
    saidaPedida_ = true;
    const bool texto = ImpressaoDos == 2;
    return {layoutRelatorio(texto ? QStringLiteral("qr_programacao_dos") : QStringLiteral("qr_programacao_windows")),
            layoutRelatorio(texto ? QStringLiteral("qr_requisicao_dos") : QStringLiteral("qr_requisicao_windows"))};
}

// Lots none of which has a composition: the programming was printed, and the
// requisition map, empty, gives way to the no-data message.
void Tfrmrel_mapa_requisicao_compras_por_lote::aposImprimir()
{
    if (!std::exchange(saidaPedida_, false) || tbrequisicao->recordCount() > 0)
        return;
    avisando_ = true;
    MensagemAtencao(MensagemRelatorioSemDados);
    avisando_ = false;
    if (std::exchange(fecharDepois_, false))
        close();
}

void Tfrmrel_mapa_requisicao_compras_por_lote::closeEvent(QCloseEvent* evento)
{
    // The close that follows the print waits for the message.
    if (avisando_) {
        fecharDepois_ = true;
        evento->ignore();
        return;
    }
    TRelatorioBase::closeEvent(evento);
}

void Tfrmrel_mapa_requisicao_compras_por_lote::aposPadroes()
{
    dbgrid->setFocus();
}

void Tfrmrel_mapa_requisicao_compras_por_lote::montarProgramacao(LayoutRelatorio& lr)
{
    using requisicao_lotes::Coluna;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    if (!t)
        l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    lr.fonte = QStringLiteral("query1");
    requisicao_lotes::Colunas(l, t,
                              {{"Nº Lote", "L_NUMERO", 0, 50, 0, 8, Qt::AlignRight, ""},
                               {"Emissão", "L_EMISSAO", 55, 62, 9, 10, Qt::AlignHCenter, "dd/mm/yyyy"},
                               {"Entrega", "L_PREVISAO_ENTREGA", 120, 62, 20, 10, Qt::AlignHCenter, "dd/mm/yyyy"},
                               {"Ref.", "L_REFERENCIA", 185, 90, 31, 18, Qt::AlignLeft, ""},
                               {"Código", "L_PRODUTO", 278, 45, 50, 8, Qt::AlignRight, ""},
                               {"Descrição do Produto", "P_DESCRICAO", 330, 225, 59, 40, Qt::AlignLeft, ""},
                               {"Nº Inicial", "L_NUMERO_INICIAL", 558, 55, 100, 10, Qt::AlignRight, ""},
                               {"Nº Final", "L_NUMERO_FINAL", 615, 55, 111, 10, Qt::AlignRight, ""},
                               {t ? "Quantidade" : "Qtde", "L_QUANTIDADE", 672, 62, 122, 14, Qt::AlignRight, ",0.00"}});
    requisicao_lotes::TotalGeral(l, t, "L_QUANTIDADE", 672, 62, 122, 14, QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
    fontesTitulo_.push_back(std::make_unique<requisicao_lotes::FonteComTitulo>(lr.registros, montarTitulo()));
    lr.relatorio.setDataSource(fontesTitulo_.back().get());
}

void Tfrmrel_mapa_requisicao_compras_por_lote::montarRequisicao(LayoutRelatorio& lr)
{
    using report::px;
    report::Layout& l = lr.relatorio.layout();
    const bool t = lr.texto;
    if (!t)
        l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    lr.fonte = QStringLiteral("tbrequisicao");
    requisicao_lotes::Colunas(
        l, t,
        {{"Código", "MATERIA_PRIMA", 0, 45, 0, 7, Qt::AlignRight, ""},
         {"Descrição do Material", "DESCRICAO_MATERIA_PRIMA", 50, 220, 8, 40, Qt::AlignLeft, ""},
         {"Quantidade", "QUANTIDADE", 275, 65, 49, 13, Qt::AlignRight, ",0.000"},
         {nullptr, "UNIDADE_CONSUMO", 342, 25, 63, 3, Qt::AlignLeft, ""},
         {"Vlr. Unit.", "VALOR", 440, 65, 81, 12, Qt::AlignRight, ",0.000"},
         {"Total", "TOTAL", 510, 70, 94, 14, Qt::AlignRight, t ? ",0.000" : ",0.00"},
         {"Sugestão", "SUGESTAO", 585, 65, 109, 13, Qt::AlignRight, ",0.000"},
         {nullptr, "UNIDADE_COMPRA", 652, 25, 123, 3, Qt::AlignLeft, ""}});
    // The stock only of a material whose stock is controlled.
    const double linha = t ? 1 : px(14);
    const QRectF estoque = t ? QRectF(67, 0, 13, 1) : QRectF(px(370), 0, px(65), linha);
    auto& rotulo = l.columnHeader.addLabel(estoque, QStringLiteral("Estoque"), Qt::AlignRight);
    if (!t)
        rotulo.setBold();
    l.detail.addField(estoque, QStringLiteral("ESTOQUE"), QStringLiteral(",0.000"), Qt::AlignRight)
        .setPrintWhen([](const report::Context& c) { return c.text(QStringLiteral("CONTROLA_ESTOQUE")) == QLatin1String("2"); });

    // One structure after another, closed by its total.
    auto& g = l.addGroup(QStringLiteral("estrutura"), QStringList{QStringLiteral("ESTRUTURA")});
    g.footer.height = t ? 2 : linha + px(6);
    const double y = t ? 1 : px(3);
    auto& d = g.footer.addField(t ? QRectF(30, y, 58, 1) : QRectF(px(170), y, px(285), linha),
                                QStringLiteral("DESCRICAO_ESTRUTURA"), QString(), Qt::AlignRight);
    auto& seta = g.footer.addLabel(t ? QRectF(89, y, 4, 1) : QRectF(px(460), y, px(40), linha), QStringLiteral("==>"));
    auto& s = g.footer.addTotal(t ? QRectF(94, y, 14, 1) : QRectF(px(510), y, px(70), linha), report::TotalKind::Sum,
                                QStringLiteral("TOTAL"), QStringLiteral(",0.00"));
    if (!t) {
        d.setBold();
        seta.setBold();
        s.setBold();
    }
    requisicao_lotes::TotalGeral(l, t, "TOTAL", 510, 70, 94, 14, QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
    fontesTitulo_.push_back(std::make_unique<requisicao_lotes::FonteComTitulo>(
        lr.registros, QStringLiteral("Mapa da Requisição de Compras...")));
    lr.relatorio.setDataSource(fontesTitulo_.back().get());
}
