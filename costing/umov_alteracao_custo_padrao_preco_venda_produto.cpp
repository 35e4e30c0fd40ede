#include "costing/umov_alteracao_custo_padrao_preco_venda_produto.h"
#include "platform/ui/screen.h"

#include "costing/grade_custos.h"
#include "frames/cadastros.h"
#include "frames/colunas_cadastro_grade.h"
#include "frames/menu_principal.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


} // namespace

Tfrmmov_alteracao_custo_padrao_preco_venda_produto::Tfrmmov_alteracao_custo_padrao_preco_venda_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_alteracao_custo_padrao_preco_venda_produto"), parent)
{
    setWindowTitle(QStringLiteral("Alteração do Preço de Custo / Preço de Venda dos Produtos Acabados..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trgeral_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoCustos());
    trgeral_->start();
    tbtemp = std::make_unique<db::MemoryTable>();
    tbtemp->addField(QStringLiteral("PRODUTO"), db::FieldType::Integer);
    tbtemp->addField(QStringLiteral("REFERENCIA"), db::FieldType::VarChar, 20);
    tbtemp->addField(QStringLiteral("DESCRICAO_PRODUTO"), db::FieldType::VarChar, 120);
    tbtemp->addField(QStringLiteral("PRECO_CUSTO_ATUAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("NOVO_PRECO_CUSTO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PERCENTUAL_VARIACAO"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("PRECO_VENDA_ATUAL"), db::FieldType::Double);
    tbtemp->addField(QStringLiteral("NOVO_PRECO_VENDA"), db::FieldType::Double);
    tbtemp->open();
    tbtemp->beforePost = [](db::RecordSet& d) {
        const db::Field preco = d.field(QStringLiteral("NOVO_PRECO_VENDA"));
        if (!preco.isNull() && preco.asDouble() < 0)
            ui::refuseInput(QStringLiteral("O Novo Preço não pode ser negativo. Verifique..."));
    };

    auto* raiz = new QVBoxLayout(this);
    grupo = new CampoCodigoRelatorio(cadastros::grupoProduto(), this);
    grupo->transacao = trgeral_.get();
    grupo->tituloTela = windowTitle();
    grupo->criarControles(this, QStringLiteral("grupo_produto"), QStringLiteral("descricao_grupo_produto"),
                          QStringLiteral("Grupo"), QStringLiteral("Descrição do Grupo do Produto"));
    const auto campo = [this](const char* nome, bool leitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    edtsubgrupo_produto = campo("edtsubgrupo_produto", false);
    edtdescricao_subgrupo_produto = campo("edtdescricao_subgrupo_produto", true);
    edtreferencia = campo("edtreferencia", false);
    edtdescricao_referencia = campo("edtdescricao_referencia", true);
    for (QLineEdit* e : {grupo->edit, edtsubgrupo_produto, edtreferencia})
        e->setMaximumWidth(120);
    auto* linha = new QHBoxLayout;
    linha->addWidget(grupo->rotulo);
    linha->addWidget(grupo->edit);
    linha->addWidget(grupo->botao);
    linha->addWidget(grupo->rotuloNome);
    linha->addWidget(grupo->nome, 1);
    linha->addWidget(new QLabel(QStringLiteral("SubGrupo"), this));
    linha->addWidget(edtsubgrupo_produto);
    linha->addWidget(edtdescricao_subgrupo_produto, 1);
    raiz->addLayout(linha);
    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(new QLabel(QStringLiteral("Referência"), this));
    linha2->addWidget(edtreferencia);
    linha2->addWidget(edtdescricao_referencia, 1);
    btnfiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    linha2->addWidget(btnfiltrar);
    raiz->addLayout(linha2);

    RxDBGrid1 = CriarGradeCustos(this, QStringLiteral("RxDBGrid1"), *tbtemp,
                                 {ColunaNumero("PRODUTO", "Código", 70, "0"), ColunaTexto("REFERENCIA", "Referência", 120),
                                  ColunaTexto("DESCRICAO_PRODUTO", "Descrição do Produto", 420),
                                  ColunaNumero("PRECO_CUSTO_ATUAL", "Custo Atual", 100, ",0.000"),
                                  ColunaNumero("NOVO_PRECO_CUSTO", "Novo Custo", 100, ",0.000"),
                                  ColunaNumero("PERCENTUAL_VARIACAO", "% Variação", 90, ",0.000"),
                                  ColunaNumero("PRECO_VENDA_ATUAL", "Preço Atual", 100, ",0.00"),
                                  ColunaNumero("NOVO_PRECO_VENDA", "Novo Preço", 100, ",0.00", "0.00", false)},
                                 true);
    VirgulaDecimalGrade(RxDBGrid1, {QStringLiteral("NOVO_PRECO_VENDA")});
    raiz->addWidget(RxDBGrid1, 1);
    const auto botoes = BarraBotoesCustos(this, raiz, {{"&Gravar", "btnGravar"}, {"&Limpar", "btnlimpar"}, {"&Sair", "btnSair"}});
    btnGravar = botoes[0];
    btnlimpar = botoes[1];
    btnSair = botoes[2];

    connect(grupo->botao, &QToolButton::clicked, this, [this] { grupo->pesquisar(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { grupo->pesquisar(); }, false, grupo->edit});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtsubgrupo_produtoButtonClick(); }, false, edtsubgrupo_produto});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { edtreferenciaButtonClick(); }, false, edtreferencia});
    connect(edtsubgrupo_produto, &QLineEdit::editingFinished, this, [this] { edtsubgrupo_produtoExit(); });
    connect(edtreferencia, &QLineEdit::editingFinished, this, [this] { edtreferenciaExit(); });
    // A click that left a field refused on the way lists nothing.
    connect(btnfiltrar, &QPushButton::clicked, this, [this] {
        if (leaveField(btnfiltrar))
            btnfiltrarClick();
    });
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclaHistoricoCliente(*this);
    TeclaCadastroFiltro(*this, grupo->edit, [] { return cadastros::grupoProduto().classeCadastro; });
    TeclaCadastroFiltro(*this, edtsubgrupo_produto, [] { return cadastros::subgrupoProduto().classeCadastro; });
    TeclaCadastroFiltro(*this, edtreferencia, [] { return cadastros::referencia().classeCadastro; });
    TeclasLinhasAtualizacao(*this, RxDBGrid1, *tbtemp, QStringLiteral("Confirma a exclusão do Item do Produto ?"), [this] {
        MateriaPrimaAtual = tbtemp->isEmpty() ? 0 : tbtemp->field(QStringLiteral("PRODUTO")).asInt();
        CadastroDaColuna(QStringLiteral("Tfrmcad_produto"), windowTitle())();
        MateriaPrimaAtual = 0;
    });
    // Up on the first line goes back to the reference.
    keys().addAction({Qt::Key_Up, Qt::NoModifier,
                      [this] {
                          const QModelIndex i = RxDBGrid1->currentIndex();
                          if (i.row() <= 0)
                              edtreferencia->setFocus();
                          else
                              RxDBGrid1->setCurrentIndex(i.siblingAtRow(i.row() - 1));
                      },
                      false, RxDBGrid1});
    // A new price on a line without a new cost: the lines are done with.
    EnterGradeAtualizacao(*this, RxDBGrid1, btnGravar, [this](const QModelIndex& atual) {
        return atual.column() == RxDBGrid1->model()->columnCount() - 1
               && tbtemp->field(QStringLiteral("NOVO_PRECO_CUSTO")).isNull();
    });
    keys().setEnterAsTab(true);
    resize(1200, 640);
}

Tfrmmov_alteracao_custo_padrao_preco_venda_produto::~Tfrmmov_alteracao_custo_padrao_preco_venda_produto() = default;

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::btnlimparClick()
{
    tbtemp->emptyTable();
    listadas_.clear();
    grupo->limpar();
    for (QLineEdit* e : {edtsubgrupo_produto, edtdescricao_subgrupo_produto, edtreferencia, edtdescricao_referencia})
        e->clear();
    grupo->edit->setFocus();
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::edtsubgrupo_produtoExit()
{
    trgeral_->ensureActive();
    db::Query q(*trgeral_, QStringLiteral("SELECT DESCRICAO FROM SUBGRUPO_PRODUTO WHERE EMPRESA = :EMPRESA AND "
                                          "GRUPO = :GRUPO AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), grupo->valor());
    q.setInt(QStringLiteral("CADASTRO"), edtsubgrupo_produto->text().trimmed().toInt());
    q.open();
    // One the group lacks is refused where it was typed: emptied, the change
    // would reach the whole group.
    CodigoDigitadoNoCampo(edtsubgrupo_produto, edtdescricao_subgrupo_produto, QStringLiteral("SubGrupo"),
                          q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString()), false);
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::edtreferenciaExit()
{
    trgeral_->ensureActive();
    const QString codigo = edtreferencia->text().trimmed().toUpper();
    const auto r = codigo.isEmpty() ? std::nullopt : BuscarCadastroTexto(*trgeral_, cadastros::referencia(), codigo);
    if (r)
        edtreferencia->setText(codigo);
    CodigoDigitadoNoCampo(edtreferencia, edtdescricao_referencia, QString::fromUtf8("Referência"), r, false);
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::edtsubgrupo_produtoButtonClick()
{
    trgeral_->ensureActive();
    const int codigoGrupo = grupo->valor();
    const bool grupoExiste = codigoGrupo > 0 && BuscarCadastro(*trgeral_, cadastros::grupoProduto(), codigoGrupo);
    // With a group, its own subgroups; without one, every group's, the
    // chosen subgroup bringing its group.
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_SUBGRUPO_PRODUTO");
    pedido.texto = grupoExiste ? grupo->nome->text() : edtdescricao_subgrupo_produto->text();
    pedido.grupo = grupoExiste ? codigoGrupo : 0;
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_subgrupo_produto"));
    IndicePesquisaNome.clear();
    if (r.escolheu()) {
        if (!grupoExiste)
            grupo->buscar(r.grupo);
        edtsubgrupo_produto->setText(QString::number(r.codigo));
        edtsubgrupo_produtoExit();
    }
    edtsubgrupo_produto->setFocus();
    edtsubgrupo_produto->selectAll();
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::edtreferenciaButtonClick()
{
    const QString referencia = PesquisarReferenciaCustos(edtdescricao_referencia->text(), windowTitle());
    if (!referencia.isEmpty()) {
        edtreferencia->setText(referencia);
        edtreferenciaExit();
    }
    edtreferencia->setFocus();
    edtreferencia->selectAll();
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::btnfiltrarClick()
{
    if (!SemCodigoRecusado(*this))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Produtos. Aguarde..."), true);
    tbtemp->emptyTable();
    FiltroCustoProduto filtro;
    filtro.grupo = grupo->valor();
    filtro.subgrupo = edtsubgrupo_produto->text().trimmed().toInt();
    filtro.referencia = edtreferencia->text().trimmed();
    bool medio = false;
    try {
        trgeral_->ensureActive();
        medio = ParsisEmpresaAtual().texto(parsis::Coluna::USA_CUSTO_MEDIO_COMP_PRODUTO) == QStringLiteral("2");
        listadas_ = ListarCustosProdutos(*trgeral_, EmpresaAtual, filtro, medio);
        trgeral_->commit();
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    QStringList incompletos;
    for (const LinhaCustoProduto& l : listadas_) {
        tbtemp->appendRecord({l.produto, l.referencia, l.descricao, l.precoCustoAtual, l.novoPrecoCusto,
                              l.percentualVariacao, l.precoVendaAtual, QVariant()});
        if (l.incompleto)
            incompletos << l.descricao + QStringLiteral(" ( ") + QString::number(l.produto) + QStringLiteral(" ): ") +
                               l.problemas.join(QStringLiteral("; "));
    }
    tbtemp->first();
    FecharBarraProgresso();
    RxDBGrid1->setFocus();
    RxDBGrid1->setCurrentIndex(RxDBGrid1->model()->index(0, 7));
    if (!incompletos.isEmpty())
        MensagemAtencao(QStringLiteral("Produtos com custo incompleto:\n") + incompletos.join(QLatin1Char('\n')));
}

std::vector<LinhaCustoProduto> Tfrmmov_alteracao_custo_padrao_preco_venda_produto::linhasListadas()
{
    if (tbtemp->isEditing())
        tbtemp->post();
    std::vector<LinhaCustoProduto> linhas;
    for (tbtemp->first(); !tbtemp->eof(); tbtemp->next()) {
        const int produto = tbtemp->field(QStringLiteral("PRODUTO")).asInt();
        for (const LinhaCustoProduto& l : listadas_)
            if (l.produto == produto) {
                linhas.push_back(l);
                const db::Field preco = tbtemp->field(QStringLiteral("NOVO_PRECO_VENDA"));
                linhas.back().novoPrecoVenda = preco.asDouble();
            }
    }
    return linhas;
}

void Tfrmmov_alteracao_custo_padrao_preco_venda_produto::btnGravarClick()
{
    const std::vector<LinhaCustoProduto> linhas = linhasListadas();
    if (linhas.empty()) {
        MensagemAtencao(QStringLiteral("Não existem Produtos a serem Atualizados. Verifique..."));
        edtreferencia->setFocus();
        return;
    }
    // The incomplete ones were named when listed.
    if (!Confirmar(QStringLiteral("Confirma a alteração de %1 produtos ?").arg(linhas.size())))
        return;
    if (!GravarAtualizacaoCustos(
            QStringLiteral("Atualizando os Preços de Custo e Venda..."),
            [&linhas](db::Transaction& tr) { return GravarCustosProdutos(tr, EmpresaAtual, linhas, HojeEstacao()); },
            QStringLiteral("Produtos")))
        return;
    btnlimparClick();
}
