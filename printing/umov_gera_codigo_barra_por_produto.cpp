#include "printing/umov_gera_codigo_barra_por_produto.h"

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

Tfrmmov_gera_codigo_barra_por_produto::Tfrmmov_gera_codigo_barra_por_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_gera_codigo_barra_por_produto"), parent)
{
    QVBoxLayout* raiz = IniciarTelaEtiqueta(*this, QStringLiteral("Geração dos Códigos de Barra por Produto"), trgeral_,
                                            ParametrosTransacaoGeracao());
    auto* form = new QFormLayout;
    raiz->addLayout(form);
    edtproduto = CampoCodigoEtiqueta(
        *this, form, QStringLiteral("Produto"), QStringLiteral("edtproduto"), 9,
        [this] { return PesquisarProdutoEtiqueta(edtdescricao_produto->text(), QStringLiteral("n")); },
        QStringLiteral("Tfrmcad_produto"), [this] { saiuProduto(); });
    CamposDescricaoUnidadeEtiqueta(this, form, edtdescricao_produto, edtunidade);
    BotoesAcaoEtiqueta(*this, raiz, QStringLiteral("&Gerar"), QStringLiteral("btngerar"), [this] { btngerarClick(); },
                       [this] { btnlimparClick(); }, btngerar, btnlimpar, btnsair);
    TeclasTelaEtiqueta(*this);
    resize(600, 170);
}

Tfrmmov_gera_codigo_barra_por_produto::~Tfrmmov_gera_codigo_barra_por_produto() = default;

void Tfrmmov_gera_codigo_barra_por_produto::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_gera_codigo_barra_por_produto::btnlimparClick()
{
    for (QLineEdit* c : {edtproduto, edtdescricao_produto, edtunidade})
        c->clear();
    edtproduto->setFocus();
}

void Tfrmmov_gera_codigo_barra_por_produto::saiuProduto()
{
    edtdescricao_produto->clear();
    edtunidade->clear();
    bool ok = false;
    const int codigo = edtproduto->text().trimmed().toInt(&ok);
    trgeral_->ensureActive();
    const std::optional<ProdutoEtiqueta> p = ok && codigo > 0 ? LerProdutoEtiqueta(*trgeral_, codigo) : std::nullopt;
    if (!ProdutoDoCampoEtiqueta(edtproduto, edtdescricao_produto, QStringLiteral("Produto"), p))
        return;
    edtdescricao_produto->setText(p->descricao);
    edtunidade->setText(p->unidade);
}

void Tfrmmov_gera_codigo_barra_por_produto::btngerarClick()
{
    AbrirParametrosEmpresa();
    if (!GeracaoCodigoBarraConfigurada())
        return;
    trgeral_->ensureActive();
    bool ok = false;
    const int codigo = edtproduto->text().trimmed().toInt(&ok);
    const std::optional<ProdutoEtiqueta> p = ok ? LerProdutoEtiqueta(*trgeral_, codigo) : std::nullopt;
    if (!p) {
        MensagemAtencao(QStringLiteral("Produto não Informado ou Inexistente. Verifique..."));
        edtproduto->setFocus();
        return;
    }
    db::Query conta(*trgeral_, QStringLiteral("SELECT COUNT(*) N FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                              "AND PRODUTO = :PRODUTO"));
    conta.setInt("EMPRESA", EmpresaAtual);
    conta.setInt("PRODUTO", p->cadastro);
    conta.open();
    const int n = conta.field("N").asInt();
    if (n == 0) {
        if (!Confirmar(QStringLiteral("Desejas Gerar um Código de Barra para o Produto ") + p->descricao
                       + QStringLiteral(" ?")))
            return;
    } else if (Confirmar(QStringLiteral("O Produto ") + p->descricao + QStringLiteral(" Possue ") + QString::number(n)
                         + QStringLiteral(" Códigos de Barra Cadastrado.\r\rDesejas Abortar a Geração do Código de "
                                          "Barra ?"))) {
        return;
    }
    GerarNaTransacao(*trgeral_,
                     [&] { InserirCodigoBarraGerado(*trgeral_, p->cadastro, p->descricao, 0, QString(), false); });
    btnlimparClick();
}
