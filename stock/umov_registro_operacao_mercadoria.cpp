#include "stock/umov_registro_operacao_mercadoria.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/table_model.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmRegistroOperacaoMercadoria::TfrmRegistroOperacaoMercadoria(Declaracao declaracao, QWidget* parent)
    : ui::Screen(declaracao.formulario, parent), d_(std::move(declaracao))
{
    setWindowTitle(d_.titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    tr_ = std::make_unique<db::Transaction>(
        dm->Interbase, QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    tr_->start();
    nota_ = std::make_unique<db::Query>(*tr_, d_.sqlNota);
    itens_ = std::make_unique<db::Query>(*tr_, d_.sqlItens);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(d_.usaSerie ? QStringLiteral("Nº Nota Fiscal") : QStringLiteral("Número"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(110);
    topo->addWidget(edtnumero);
    const auto navegar = [this, topo](const QString& dica, const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(32);
        topo->addWidget(b);
        return b;
    };
    auto* anterior = navegar(QStringLiteral("Vai para o registro anterior"), "<", "btnanterior");
    auto* consulta = navegar(QStringLiteral("Abre tela de consulta"), "=", "btnconsulta");
    auto* proximo = navegar(QStringLiteral("Vai para o próximo registro"), ">", "btnproximo");
    lblstatus = new QLabel(this);
    lblstatus->setObjectName(QStringLiteral("lblstatus"));
    QFont negrito = lblstatus->font();
    negrito.setBold(true);
    lblstatus->setFont(negrito);
    topo->addWidget(lblstatus);
    topo->addStretch(1);
    raiz->addLayout(topo);

    auto* grade = new QGridLayout;
    int i = 0;
    for (const auto& [coluna, titulo] : d_.campos) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        grade->addWidget(new QLabel(titulo, this), (i / 3) * 2, i % 3);
        grade->addWidget(e, (i / 3) * 2 + 1, i % 3);
        campos_ << e;
        ++i;
    }
    raiz->addLayout(grade);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* modelo = new ui::DataTableModel(*itens_, DBGrid1);
    QList<ui::ColumnSpec> colunas;
    for (const auto& [coluna, titulo] : d_.colunas) {
        ui::ColumnSpec c{coluna, titulo, coluna.startsWith(QLatin1String("DESCRICAO")) ? 420 : 90};
        if (coluna == QLatin1String("QUANTIDADE"))
            c.displayFormat = QStringLiteral(",0.000");
        else if (coluna == QLatin1String("VALOR") || coluna == QLatin1String("TOTAL"))
            c.displayFormat = QStringLiteral(",0.00");
        colunas << c;
    }
    modelo->setColumns(colunas);
    DBGrid1->setModel(modelo);
    modelo->setupView(DBGrid1);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(DBGrid1, 1);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    const auto botao = [this, barra](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        barra->addWidget(b);
        return b;
    };
    btnRegistrar = botao("Registrar", "btnRegistrar");
    btnExcluir = botao("Excluir", "btnExcluir");
    btnlimpar = botao("Limpar", "btnlimpar");
    btnSair = botao("Sair", "btnSair");
    raiz->addLayout(barra);

    connect(anterior, &QPushButton::clicked, this, [this] { Anterior(); });
    connect(proximo, &QPushButton::clicked, this, [this] { Proximo(); });
    connect(consulta, &QPushButton::clicked, this, [this] { Proximo_ou_Igual(); });
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { Anterior(); }, false, edtnumero});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { Proximo(); }, false, edtnumero});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { Proximo_ou_Igual(); }, false, edtnumero});
    connect(edtnumero, &QLineEdit::returnPressed, this, [this] { edtnumeroEnter(); });
    declareAction(QStringLiteral("registrar"),
                  {[this](ui::Trigger) { btnRegistrarClick(); }, btnRegistrar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    TeclasAjudaHistoricoCliente(*this);
    keys().setEnterAsTab(true);
    resize(1100, 620);
}

TfrmRegistroOperacaoMercadoria::~TfrmRegistroOperacaoMercadoria()
{
    itens_.reset();
    nota_.reset();
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void TfrmRegistroOperacaoMercadoria::screenShown()
{
    btnlimparClick();
}

bool TfrmRegistroOperacaoMercadoria::Carregar(int numero)
{
    tr_->ensureActive();
    const auto abrir = [&](db::Query& q) {
        q.close();
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        if (d_.usaSerie)
            q.setInt("SERIE", serie_);
        q.open();
    };
    abrir(*nota_);
    if (nota_->isEmpty()) {
        mostrado_ = 0;
        itens_->close();
        mostrar();
        return false;
    }
    abrir(*itens_);
    mostrado_ = numero;
    mostrar();
    return true;
}

void TfrmRegistroOperacaoMercadoria::mostrar()
{
    const bool ha = mostrado_ > 0 && nota_->isActive() && !nota_->isEmpty();
    edtnumero->setText(ha ? QString::number(mostrado_) : QString());
    lblstatus->setText(ha ? nota_->field(QStringLiteral("STATUS")).asString() : QString());
    for (int i = 0; i < campos_.size(); ++i)
        campos_[i]->setText(ha ? nota_->field(d_.campos[i].first).asString() : QString());
    DBGrid1->model()->layoutChanged();
}

int TfrmRegistroOperacaoMercadoria::buscarVizinho(const QString& condicao, const QString& ordem)
{
    tr_->ensureActive();
    db::Query q(*tr_, QStringLiteral("SELECT FIRST 1 NUMERO FROM %1 WHERE EMPRESA = :EMPRESA %2 %3 ORDER BY NUMERO %4")
                          .arg(d_.tabelaNumero, d_.usaSerie ? QStringLiteral("AND SERIE = :SERIE") : QString(),
                               condicao, ordem));
    q.setInt("EMPRESA", EmpresaAtual);
    if (d_.usaSerie)
        q.setInt("SERIE", serie_);
    if (condicao.contains(QLatin1String(":NUMERO")))
        q.setInt("NUMERO", (QStringLiteral("0") + edtnumero->text().trimmed()).toInt());
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

void TfrmRegistroOperacaoMercadoria::btnlimparClick()
{
    Carregar(buscarVizinho(QString(), QStringLiteral("DESC")));
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Anterior()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO < :NUMERO"), QStringLiteral("DESC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Proximo()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO > :NUMERO"), QStringLiteral("ASC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::Proximo_ou_Igual()
{
    if (const int n = buscarVizinho(QStringLiteral("AND NUMERO <= :NUMERO"), QStringLiteral("DESC")); n > 0)
        Carregar(n);
    edtnumero->selectAll();
}

void TfrmRegistroOperacaoMercadoria::edtnumeroEnter()
{
    const int numero = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    if (!Carregar(numero)) {
        MensagemAtencao(QStringLiteral("Nº da Nota Fiscal Inexistente. Verifique..."));
        edtnumero->setText(QString::number(numero));
        edtnumero->setFocus();
    }
}

bool TfrmRegistroOperacaoMercadoria::statusRecusado()
{
    if (!d_.recusaStatus || mostrado_ <= 0)
        return false;
    const QString r = d_.recusaStatus(nota_->field(QStringLiteral("STATUS")).asString());
    if (r.isEmpty())
        return false;
    MensagemAtencao(r);
    edtnumero->setFocus();
    return true;
}

void TfrmRegistroOperacaoMercadoria::btnRegistrarClick()
{
    if (mostrado_ <= 0 || statusRecusado())
        return;
    if (Confirmar(d_.perguntaRegistrar)) {
        ResultadoRegistroOperacao r;
        try {
            // All or nothing: a refusal or an error leaves nothing behind.
            repeticao::repetirComCommit(*tr_, QStringLiteral("Controle das Operações das Mercadorias"),
                                        [&] { r = d_.registrar(*tr_, serie_, mostrado_); });
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem());
            return;
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
            return;
        }
        if (!r.feito()) {
            MensagemAtencao(r.recusa);
            edtnumero->setFocus();
            return;
        }
    }
    btnlimparClick();
}

void TfrmRegistroOperacaoMercadoria::btnExcluirClick()
{
    if (statusRecusado())
        return;
    const int numero = (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
    const QString naoDefinido = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");
    if (numero != mostrado_) {
        btnlimparClick();
        MensagemAtencao(naoDefinido);
        return;
    }
    if (!Carregar(numero)) {
        MensagemAtencao(naoDefinido);
        edtnumero->setFocus();
        return;
    }
    tr_->ensureActive();
    const int outras = d_.baixasDeOutras(*tr_, serie_, numero);
    if (Confirmar(PerguntaExclusaoOperacao(d_.perguntaExcluir, outras))) {
        try {
            repeticao::repetirComCommit(*tr_, QStringLiteral("Controle das Operações das Mercadorias"),
                                        [&] { d_.excluir(*tr_, serie_, numero); });
        } catch (const ErroRegistroEmUso& e) {
            MensagemAtencao(e.mensagem());
            return;
        } catch (const std::exception& e) {
            TraduzirErroBanco(e);
            return;
        }
    }
    btnlimparClick();
}

Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria::Tfrmmov_nota_fiscal_compra_registro_operacao_mercadoria(
    QWidget* parent)
    : TfrmRegistroOperacaoMercadoria(
          {QStringLiteral("frmmov_nota_fiscal_compra_registro_operacao_mercadoria"),
           QStringLiteral("Registro das Operações de Mercadorias da Nota Fiscal de Entrada..."),
           QStringLiteral("SELECT E.*, F.NOME AS NOME_FORNECEDOR_CADASTRO, N.DESCRICAO AS DESCRICAO_NATUREZA FROM ENTRADA E "
                          "LEFT JOIN FORNECEDOR F ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR "
                          "LEFT JOIN NATUREZA_OPERACAO N ON N.EMPRESA = E.EMPRESA AND N.CADASTRO = E.NATUREZA "
                          "WHERE E.EMPRESA = :EMPRESA AND E.NUMERO = :NUMERO"),
           QStringLiteral("SELECT SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE, VALOR, ICMS, IPI, TOTAL FROM "
                          "IT_ENTRADA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"),
           QStringLiteral("ENTRADA"),
           QStringLiteral("Desejas Registrar os Itens das Mercadorias da Nota Fiscal de Entrada ?"),
           QStringLiteral("Confirma a exclusão dos Itens do Registro de Operação das Mercadorias ?"),
           false,
           [](db::Transaction& tr, int, int numero) { return RegistrarOperacaoNotaCompra(tr, EmpresaAtual, numero); },
           [](db::Transaction& tr, int, int numero) { return ExcluirOperacaoNotaCompra(tr, EmpresaAtual, numero); },
           [](db::Transaction& tr, int, int numero) { return BaixasDeOutrasNotasCompra(tr, EmpresaAtual, numero); },
           {},
           {{"FORNECEDOR", "Fornecedor"},
            {"NOME_FORNECEDOR_CADASTRO", "Razão Social / Nome do Fornecedor"},
            {"NOTA", "Nº. Nota Fiscal"},
            {"SERIE", "Série"},
            {"EMISSAO", "Emissão"},
            {"RECEBIMENTO", "Recebimento"},
            {"NATUREZA", "Natureza"},
            {"DESCRICAO_NATUREZA", "Descrição da Natureza de Operação"},
            {"TOTAL", "R$  Nota"}},
           {{"MATERIA_PRIMA", "Código"},
            {"DESCRICAO", "Descrição do Material"},
            {"UNIDADE", "UN"},
            {"QUANTIDADE", "Quantidade"},
            {"VALOR", "Valor"},
            {"ICMS", "Icms"},
            {"IPI", "Ipi"},
            {"TOTAL", "Total"}}},
          parent)
{
}

namespace {

int serieNotaEmpresaRegistro()
{
    db::Transaction tr(dm->Interbase, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("read")});
    db::Query q(tr, QStringLiteral("SELECT NOTA_SERIE FROM PARSIS WHERE EMPRESA = :E"));
    q.setInt("E", EmpresaAtual);
    q.open();
    const int s = q.isEmpty() ? 0 : q.field(0).asInt();
    tr.commit();
    return s;
}

} // namespace

Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria::Tfrmmov_nota_fiscal_venda_registro_operacao_mercadoria(
    QWidget* parent)
    : TfrmRegistroOperacaoMercadoria(
          {QStringLiteral("frmmov_nota_fiscal_venda_registro_operacao_mercadoria"),
           QStringLiteral("Registro da Operação das Mercadorias da Nota Fiscal de Saída..."),
           QStringLiteral("SELECT N.* FROM NOTA N WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND N.NUMERO = :NUMERO"),
           QStringLiteral("SELECT SEQ, PRODUTO, DESCRICAO, UNIDADE, LOTE, QUANTIDADE, VALOR, TOTAL FROM IT_NOTA WHERE "
                          "EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO ORDER BY SEQ"),
           QStringLiteral("NOTA"),
           QStringLiteral("Desejas Registrar os Itens das Mercadorias da Nota Fiscal de Saída ?"),
           QStringLiteral("Confirma a exclusão dos Itens do Registro da Operação das Mercadorias ?"),
           true,
           [](db::Transaction& tr, int serie, int numero) {
               return RegistrarOperacaoNotaVenda(tr, EmpresaAtual, serie, numero);
           },
           [](db::Transaction& tr, int serie, int numero) {
               return ExcluirOperacaoNotaVenda(tr, EmpresaAtual, serie, numero);
           },
           [](db::Transaction& tr, int serie, int numero) {
               return BaixasDeOutrasNotasVenda(tr, EmpresaAtual, serie, numero);
           },
           RecusaStatusNotaVenda,
           {{"SERIE", "Série"},
            {"CLIENTE", "Cliente"},
            {"NOME_CLIENTE", "Razão Social / Nome do Cliente"},
            {"CNPJ_CPF_CLIENTE", "CNPJ / CPF"},
            {"NATUREZA_OPERACAO", "Natureza"},
            {"EMISSAO", "Data Emissão"},
            {"TOTAL_PRODUTO", "R$ Produtos"},
            {"TOTAL", "R$ Total"},
            {"NUMERO_NOTA", "Número"}},
           {{"PRODUTO", "Código"},
            {"DESCRICAO", "Descrição do Produto"},
            {"UNIDADE", "UN"},
            {"LOTE", "Lote"},
            {"QUANTIDADE", "Quantidade"},
            {"VALOR", "Valor"},
            {"TOTAL", "Total"}}},
          parent)
{
    // The working series: the company's, until one is chosen in the lookup.
    serie_ = serieNotaEmpresaRegistro();
}
