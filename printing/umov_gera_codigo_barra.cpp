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
    QVBoxLayout* raiz = IniciarTelaEtiqueta(*this, QStringLiteral("Geração dos Códigos de Barra dos Produtos..."),
                                            trgeral_, ParametrosTransacaoGeracao());
    auto* form = new QFormLayout;
    raiz->addLayout(form);

    edtreferencia = CampoReferenciaEtiqueta(
        *this, form, edtdescricao_produto, *trgeral_, [this] { saiuReferencia(); },
        [this](const std::optional<ProdutoEtiqueta>& p) { mostrarProduto(p); });
    CamposDescricaoUnidadeEtiqueta(this, form, edtdescricao_produto, edtunidade);
    edtcor = CampoCodigoEtiqueta(
        *this, form, QStringLiteral("Cor"), QStringLiteral("edtcor"), 8,
        [this] { return PesquisarCorEtiqueta(edtdescricao_cor->text(), QStringLiteral("n")); },
        QStringLiteral("Tfrmcad_cores"), [this] { saiuCor(); });
    edtdescricao_cor = CampoSomenteLeitura(this);
    form->addRow(QStringLiteral("Descrição da Cor"), edtdescricao_cor);
    BotoesAcaoEtiqueta(*this, raiz, QStringLiteral("&Gerar"), QStringLiteral("btngerar"), [this] { btngerarClick(); },
                       [this] { btnlimparClick(); }, btngerar, btnlimpar, btnsair);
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
    carregado_.reset();
    edtreferencia->setFocus();
}

void Tfrmmov_gera_codigo_barra::saiuReferencia()
{
    const QString texto = edtreferencia->text().trimmed();
    if (texto.isEmpty()) {
        mostrarProduto(std::nullopt);
        return;
    }
    trgeral_->ensureActive();
    mostrarProduto(ProdutoDaReferencia(*trgeral_, texto, carregado_));
}

void Tfrmmov_gera_codigo_barra::mostrarProduto(const std::optional<ProdutoEtiqueta>& p)
{
    produto_ = 0;
    carregado_.reset();
    edtdescricao_produto->clear();
    edtunidade->clear();
    if (!ProdutoDoCampoEtiqueta(edtreferencia, edtdescricao_produto, QStringLiteral("Referência"), p))
        return;
    produto_ = p->cadastro;
    carregado_ = p;
    edtreferencia->setText(p->referencia);
    edtdescricao_produto->setText(p->descricao);
    edtunidade->setText(p->unidade);
}

void Tfrmmov_gera_codigo_barra::saiuCor()
{
    LerCorDoCampo(*trgeral_, edtcor, edtdescricao_cor);
}

void Tfrmmov_gera_codigo_barra::btngerarClick()
{
    AbrirParametrosEmpresa();
    trgeral_->ensureActive();
    // The product shown while its reference is on screen, else the one the
    // reference names (the user choosing among the products that share it);
    // only by its stored reference: a product without one cannot be chosen here.
    const QString referencia = edtreferencia->text().trimmed();
    std::optional<ProdutoEtiqueta> p =
        referencia.isEmpty() ? std::nullopt : ProdutoDaReferencia(*trgeral_, referencia, carregado_);
    if (p && p->referencia.trimmed() != referencia)
        p.reset();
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
    if (!GeracaoCodigoBarraConfigurada())
        return;
    if (!Confirmar(QStringLiteral("Desejas Gerar as Etiquetas do Produto ?")))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Gerando as Etiquetas do Produto. Aguarde..."), true);
    try {
        // The whole run is one step: a failure (the range exhausted) leaves nothing of it.
        GerarNaTransacao(*trgeral_, [&] { GerarCodigosGrade(*trgeral_, p->cadastro, cor); });
    } catch (...) {
        FecharBarraProgresso();
        throw;
    }
    FecharBarraProgresso();
    btnlimparClick();
}
