#include "printing/umov_gera_codigo_barra.h"

#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printing/campos_etiqueta.h"
#include "printing/geracao_codigo_barra.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmmov_gera_codigo_barra::Tfrmmov_gera_codigo_barra(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_gera_codigo_barra"), parent)
{
    setWindowTitle(QStringLiteral("Geração dos Códigos de Barra dos Produtos..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trgeral_ = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoGeracao());
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    raiz->addLayout(form);

    edtreferencia = new QLineEdit(this);
    edtreferencia->setObjectName(QStringLiteral("edtreferencia"));
    edtreferencia->setMaxLength(20);
    auto* linhaRef = new QHBoxLayout;
    linhaRef->addWidget(edtreferencia);
    linhaRef->addWidget(BotaoPesquisaEtiqueta(*this, edtreferencia, [this] {
        const int codigo = PesquisarProdutoEtiqueta(edtdescricao_produto->text(), QStringLiteral("s"));
        TituloTelaAtiva = windowTitle();
        if (codigo > 0) {
            edtreferencia->setText(QString::number(codigo));
            saiuReferencia();
        }
        edtreferencia->setFocus();
    }, QStringLiteral("Tfrmcad_produto")));
    form->addRow(QStringLiteral("Referência"), linhaRef);
    edtdescricao_produto = CampoSomenteLeitura(this);
    form->addRow(QStringLiteral("Descrição do Produto"), edtdescricao_produto);
    edtunidade = CampoSomenteLeitura(this);
    edtunidade->setMaximumWidth(60);
    form->addRow(QStringLiteral("Unidade"), edtunidade);

    edtcor = new QLineEdit(this);
    edtcor->setObjectName(QStringLiteral("edtcor"));
    edtcor->setMaxLength(8);
    edtcor->setMaximumWidth(100);
    auto* linhaCor = new QHBoxLayout;
    linhaCor->addWidget(edtcor);
    linhaCor->addWidget(BotaoPesquisaEtiqueta(*this, edtcor, [this] {
        const int codigo = PesquisarCorEtiqueta(edtdescricao_cor->text(), QStringLiteral("n"));
        TituloTelaAtiva = windowTitle();
        if (codigo > 0) {
            edtcor->setText(QString::number(codigo));
            saiuCor();
        }
        edtcor->setFocus();
    }, QStringLiteral("Tfrmcad_cores")));
    linhaCor->addStretch();
    form->addRow(QStringLiteral("Cor"), linhaCor);
    edtdescricao_cor = CampoSomenteLeitura(this);
    form->addRow(QStringLiteral("Descrição da Cor"), edtdescricao_cor);

    const auto botoes = BotoesTelaEtiqueta(this, raiz, {{QStringLiteral("&Gerar"), QStringLiteral("btngerar")},
                                                        {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                        {QStringLiteral("&Sair"), QStringLiteral("btnsair")}});
    btngerar = botoes[0];
    btnlimpar = botoes[1];
    btnsair = botoes[2];
    declareAction(QStringLiteral("gerar"), {[this](ui::Trigger) { btngerarClick(); }, btngerar, Qt::Key_F10, false, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5});
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    connect(edtreferencia, &QLineEdit::editingFinished, this, &Tfrmmov_gera_codigo_barra::saiuReferencia);
    connect(edtcor, &QLineEdit::editingFinished, this, &Tfrmmov_gera_codigo_barra::saiuCor);
    TeclasTelaEtiqueta(*this);
    resize(620, 230);
}

Tfrmmov_gera_codigo_barra::~Tfrmmov_gera_codigo_barra() = default;

void Tfrmmov_gera_codigo_barra::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_gera_codigo_barra::btnlimparClick()
{
    for (QLineEdit* c : {edtreferencia, edtdescricao_produto, edtunidade, edtcor, edtdescricao_cor})
        c->clear();
    produto_ = 0;
    edtreferencia->setFocus();
}

void Tfrmmov_gera_codigo_barra::saiuReferencia()
{
    const QString texto = edtreferencia->text().trimmed();
    produto_ = 0;
    edtdescricao_produto->clear();
    edtunidade->clear();
    if (texto.isEmpty())
        return;
    trgeral_->ensureActive();
    const std::optional<ProdutoEtiqueta> p = LerProdutoPorReferencia(*trgeral_, texto);
    if (!p) {
        edtreferencia->clear();
        return;
    }
    if (!ProdutoAceitoEtiqueta(*p)) {
        edtreferencia->clear();
        return;
    }
    produto_ = p->cadastro;
    edtreferencia->setText(p->referencia);
    edtdescricao_produto->setText(p->descricao);
    edtunidade->setText(p->unidade);
}

void Tfrmmov_gera_codigo_barra::saiuCor()
{
    bool ok = false;
    const int cor = edtcor->text().trimmed().toInt(&ok);
    edtdescricao_cor->clear();
    if (edtcor->text().trimmed().isEmpty())
        return;
    trgeral_->ensureActive();
    const std::optional<QString> d = ok ? LerCorEtiqueta(*trgeral_, cor) : std::nullopt;
    if (!d) {
        edtcor->clear();
        return;
    }
    edtdescricao_cor->setText(*d);
}

void Tfrmmov_gera_codigo_barra::btngerarClick()
{
    AbrirParametrosEmpresa();
    trgeral_->ensureActive();
    // The product by its stored reference (a product whose reference is empty cannot be chosen here).
    const QString referencia = edtreferencia->text().trimmed();
    std::optional<ProdutoEtiqueta> p;
    if (!referencia.isEmpty()) {
        db::Query q(*trgeral_, QStringLiteral("SELECT FIRST 1 CADASTRO FROM PRODUTO WHERE EMPRESA = :EMPRESA "
                                              "AND REFERENCIA = :REFERENCIA ORDER BY CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setString("REFERENCIA", referencia);
        q.open();
        if (!q.isEmpty())
            p = LerProdutoEtiqueta(*trgeral_, q.field("CADASTRO").asInt());
    }
    if (!p) {
        MensagemAtencao(QStringLiteral("Referência do Produto não Informado ou Inexistente. Verifique..."));
        edtreferencia->setFocus();
        return;
    }
    db::Query grade(*trgeral_, QStringLiteral("SELECT 1 X FROM GRADE_PRODUTO WHERE EMPRESA = :EMPRESA "
                                              "AND CADASTRO = :GRADE"));
    grade.setInt("EMPRESA", EmpresaAtual);
    grade.setInt("GRADE", p->grade);
    grade.open();
    if (grade.isEmpty()) {
        MensagemAtencao(QStringLiteral("O Produto ") + referencia + QLatin1Char(' ') + p->descricao
                        + QStringLiteral(" não possuí nenhuma Grade Cadastrada. Verifique..."));
        edtreferencia->setFocus();
        return;
    }
    bool corOk = false;
    const int cor = edtcor->text().trimmed().toInt(&corOk);
    if (!corOk || !LerCorEtiqueta(*trgeral_, cor)) {
        MensagemAtencao(QStringLiteral("Cor do Produto não Informado ou Inexistente. Verifique..."));
        edtcor->setFocus();
        return;
    }
    const Parsis& parametros = ParsisEmpresaAtual();
    if (!parametros.ativo(parsis::Coluna::GERA_CODIGO_BARRA)) {
        MensagemAtencao(QStringLiteral("O Sistema não está Configurado para Gerar o Código de Barra do Produto. "
                                       "Verifique..."));
        return;
    }
    if (parametros.inteiro(parsis::Coluna::PREFIXO_CODIGO_BARRA_EAN_13) < 1) {
        MensagemAtencao(QStringLiteral("Prefixo do Código de Barra EAN 13 não Configurado no Sistema.\r"
                                       "Impossível Gerar o Código de Barra do Produto."));
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Gerar as Etiquetas do Produto ?")))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Gerando as Etiquetas do Produto. Aguarde..."), true);
    try {
        // The whole run is one step: a failure (the range exhausted) leaves nothing of it.
        GerarCodigosGrade(*trgeral_, p->cadastro, cor);
        trgeral_->commitRetaining();
    } catch (...) {
        trgeral_->rollback();
        FecharBarraProgresso();
        throw;
    }
    FecharBarraProgresso();
    btnlimparClick();
}
