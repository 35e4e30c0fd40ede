#include "printing/campos_etiqueta.h"

#include "frames/cadastros.h"
#include "frames/campos_dialogo.h"
#include "frames/formularios.h"
#include "frames/item_referencia.h"
#include "platform/ui/data_controls.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::optional<ProdutoEtiqueta> lerProduto(db::Transaction& tr, const QString& condicao, const QVariant& valor)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_PRODUTO, INATIVO, "
                                   "FORMA_DISTRIBUICAO, TRIBUTO, GRADE_PRODUTO, PRECO_VENDA FROM PRODUTO "
                                   "WHERE EMPRESA = :EMPRESA AND ")
                        + condicao + QStringLiteral(" ORDER BY CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setValue("VALOR", valor);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    ProdutoEtiqueta p;
    p.cadastro = q.field("CADASTRO").asInt();
    p.descricao = q.field("DESCRICAO").asString();
    p.referencia = q.field("REFERENCIA").asString();
    p.unidade = q.field("UNIDADE").asString();
    p.tipoProduto = q.field("TIPO_PRODUTO").asString();
    p.inativo = q.field("INATIVO").asString();
    p.formaDistribuicao = q.field("FORMA_DISTRIBUICAO").asString();
    p.tributo = q.field("TRIBUTO").asString();
    p.grade = q.field("GRADE_PRODUTO").asInt();
    p.precoVenda = q.field("PRECO_VENDA").asDouble();
    return p;
}

} // namespace

ConfiguracaoEtiqueta LerConfiguracaoEtiqueta(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT LINHA_EMPRESA, MARCA_GRADE, LINHA_EMPRESA_GRADE, CONSULTA_MATERIAL "
                                   "FROM CONFIGURACAO_ETIQUETA WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    ConfiguracaoEtiqueta c;
    if (q.isEmpty())
        return c;
    c.linhaEmpresa = q.field("LINHA_EMPRESA").asString();
    c.marcaGrade = q.field("MARCA_GRADE").asString();
    c.linhaEmpresaGrade = q.field("LINHA_EMPRESA_GRADE").asString();
    c.consultaMaterial = q.field("CONSULTA_MATERIAL").asString() == QLatin1String("2");
    return c;
}

std::optional<ProdutoEtiqueta> LerProdutoEtiqueta(db::Transaction& tr, int cadastro)
{
    return lerProduto(tr, QStringLiteral("CADASTRO = :VALOR"), cadastro);
}

std::optional<ProdutoEtiqueta> LerProdutoPorReferencia(db::Transaction& tr, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Several products of the reference: the one the user chooses among them.
    if (const ItemDaReferencia r = ItemPelaReferencia(tr, EmpresaAtual, t); r.referenciaExiste)
        return r.codigo > 0 ? LerProdutoEtiqueta(tr, r.codigo) : std::nullopt;
    bool numero = false;
    const int codigo = t.toInt(&numero);
    if (!numero || codigo <= 0)
        return std::nullopt;
    return LerProdutoEtiqueta(tr, codigo);
}

std::optional<ProdutoEtiqueta> ProdutoDaReferencia(db::Transaction& tr, const QString& texto,
                                                   const std::optional<ProdutoEtiqueta>& carregado)
{
    if (carregado && texto.trimmed() == carregado->referencia.trimmed())
        return carregado;
    return LerProdutoPorReferencia(tr, texto);
}

bool ProdutoDoCampoEtiqueta(QLineEdit* campo, QLineEdit* descricao, const QString& rotulo,
                            const std::optional<ProdutoEtiqueta>& p)
{
    if (p && ProdutoAceitoEtiqueta(*p))
        return true;
    if (!p && !campo->text().trimmed().isEmpty())
        CodigoDigitadoNoCampo(campo, descricao, rotulo, std::nullopt);
    else
        campo->clear();
    return false;
}

bool ProdutoAceitoEtiqueta(const ProdutoEtiqueta& p)
{
    if (p.tipoProduto == QLatin1String("2") && p.inativo == QLatin1String("1"))
        return true;
    if (p.tipoProduto == QLatin1String("1"))
        MensagemAtencao(QStringLiteral("O Item  ") + p.descricao
                        + QStringLiteral("\restá configurado somente como Material. Para utilizá-lo, configure-o "
                                         "para Produto."));
    else
        MensagemAtencao(QStringLiteral("O Item  ") + p.descricao + QStringLiteral("  está inativo."));
    return false;
}

int PesquisarProdutoEtiqueta(const QString& descricao, const QString& modo)
{
    PedidoPesquisa pedido;
    pedido.texto = descricao;
    pedido.modo = modo;
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    pedido.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    pedido.filtro.tipo = QStringLiteral("Produto");
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_produto"), nullptr, true); });
    return r.escolheu() ? r.codigo : 0;
}

int PesquisarCorEtiqueta(const QString& descricao, const QString& modo)
{
    PedidoPesquisa pedido;
    pedido.texto = descricao;
    pedido.modo = modo;
    pedido.indiceNome = QStringLiteral("IDXDESCRICAO_COR");
    pedido.indiceAlternativo = QStringLiteral("IDXDESCRICAO_COR");
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cores"), nullptr, true); });
    return r.escolheu() ? r.codigo : 0;
}

std::optional<QString> LerCorEtiqueta(db::Transaction& tr, int cor)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM CORES WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", cor);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field("DESCRICAO").asString();
}

QToolButton* BotaoPesquisaEtiqueta(ui::Screen& tela, QLineEdit* campo, const std::function<void()>& pesquisar,
                                   const QString& classeCadastro)
{
    auto* botao = new QToolButton(&tela);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    QObject::connect(botao, &QToolButton::clicked, &tela, [pesquisar] { pesquisar(); });
    tela.keys().addAction({Qt::Key_F4, Qt::NoModifier, [pesquisar] { pesquisar(); }, false, campo});
    if (!classeCadastro.isEmpty())
        tela.keys().addAction({Qt::Key_F3, Qt::NoModifier, [&tela, classeCadastro] {
                                   AbrirFormulario(classeCadastro, nullptr, true);
                                   TituloTelaAtiva = tela.windowTitle();
                                   TelaAtual = CodigoTelaSistema(tela.formName());
                               }, false, campo});
    return botao;
}

void TeclasTelaEtiqueta(ui::Screen& tela)
{
    tela.keys().setEnterAsTab(true);
    tela.keys().setArrowsMoveFocus(true);
    tela.keys().setEscapeCloses(true);
    tela.keys().addAction({Qt::Key_F2, Qt::NoModifier, [&tela] {
                               AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                               TituloTelaAtiva = tela.windowTitle();
                           }});
}

QList<QPushButton*> BotoesTelaEtiqueta(QWidget* tela, QBoxLayout* raiz, const QList<QPair<QString, QString>>& botoes)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    const QList<QPushButton*> r = BotoesReceber(tela, linha, botoes);
    raiz->addLayout(linha);
    return r;
}

QLineEdit* CampoSomenteLeitura(QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setReadOnly(true);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

QVBoxLayout* IniciarTelaEtiqueta(ui::Screen& tela, const QString& titulo, std::unique_ptr<db::Transaction>& transacao,
                                 const QStringList& parametrosTransacao)
{
    tela.setWindowTitle(titulo);
    TituloTelaAtiva = tela.windowTitle();
    AbrirParametrosEmpresa();
    transacao = std::make_unique<db::Transaction>(dm->Interbase, parametrosTransacao);
    return new QVBoxLayout(&tela);
}

void CamposDescricaoUnidadeEtiqueta(QWidget* tela, QFormLayout* form, QLineEdit*& descricao, QLineEdit*& unidade)
{
    descricao = CampoSomenteLeitura(tela);
    form->addRow(QStringLiteral("Descrição do Produto"), descricao);
    unidade = CampoSomenteLeitura(tela);
    unidade->setMaximumWidth(60);
    form->addRow(QStringLiteral("Unidade"), unidade);
}

QLineEdit* CampoCodigoEtiqueta(ui::Screen& tela, QFormLayout* form, const QString& rotulo, const QString& nome,
                               int tamanho, const std::function<int()>& pesquisar, const QString& classeCadastro,
                               const std::function<void()>& aoSair, const std::function<void(int)>& aoEscolher)
{
    auto* campo = new QLineEdit(&tela);
    campo->setObjectName(nome);
    campo->setMaxLength(tamanho);
    auto* linha = new QHBoxLayout;
    linha->addWidget(campo);
    linha->addWidget(BotaoPesquisaEtiqueta(tela, campo, [&tela, campo, pesquisar, aoSair, aoEscolher] {
        const int codigo = pesquisar();
        TituloTelaAtiva = tela.windowTitle();
        if (codigo > 0 && aoEscolher) {
            aoEscolher(codigo);
        } else if (codigo > 0) {
            campo->setText(QString::number(codigo));
            aoSair();
        }
        campo->setFocus();
        campo->selectAll();
    }, classeCadastro));
    if (tamanho < 12) {
        campo->setMaximumWidth(120);
        linha->addStretch();
    }
    form->addRow(rotulo, linha);
    QObject::connect(campo, &QLineEdit::editingFinished, &tela, [aoSair] { aoSair(); });
    return campo;
}

QLineEdit* CampoReferenciaEtiqueta(ui::Screen& tela, QFormLayout* form, QLineEdit* const& descricao,
                                   db::Transaction& tr, const std::function<void()>& aoSair,
                                   const std::function<void(const std::optional<ProdutoEtiqueta>&)>& mostrar)
{
    // References are kept in capitals: what is typed is turned as it is typed.
    QLineEdit* campo = CampoCodigoEtiqueta(
        tela, form, QStringLiteral("Referência"), QStringLiteral("edtreferencia"), 20,
        [&descricao] { return PesquisarProdutoEtiqueta(descricao->text(), QStringLiteral("s")); },
        QStringLiteral("Tfrmcad_produto"), aoSair,
        [&tr, mostrar](int codigo) {
            tr.ensureActive();
            mostrar(LerProdutoEtiqueta(tr, codigo));
        });
    campo->setValidator(ui::makeCaseValidator(ui::CharCase::Upper, campo));
    return campo;
}

bool LerCorDoCampo(db::Transaction& tr, QLineEdit* cor, QLineEdit* descricao)
{
    bool ok = false;
    const int codigo = cor->text().trimmed().toInt(&ok);
    tr.ensureActive();
    return CodigoDigitadoNoCampo(cor, descricao, QStringLiteral("Cor"), ok ? LerCorEtiqueta(tr, codigo) : std::nullopt);
}

BotoesEtiqueta BotoesAcaoEtiqueta(ui::Screen& tela, QBoxLayout* raiz, const QString& texto, const QString& nome,
                                  const std::function<void()>& acao, const std::function<void()>& limpar)
{
    const auto b = BotoesTelaEtiqueta(&tela, raiz, {{texto, nome},
                                                    {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                    {QStringLiteral("&Sair"), QStringLiteral("btnsair")}});
    tela.declareAction(nome, {[acao](ui::Trigger) { acao(); }, b[0], Qt::Key_F10, false, true});
    tela.declareAction(QStringLiteral("btnlimpar"), {[limpar](ui::Trigger) { limpar(); }, b[1], Qt::Key_F5});
    QObject::connect(b[2], &QPushButton::clicked, &tela, &QWidget::close);
    return {b[0], b[1], b[2]};
}

void BotoesAcaoEtiqueta(ui::Screen& tela, QBoxLayout* raiz, const QString& texto, const QString& nome,
                        const std::function<void()>& acao, const std::function<void()>& limpar,
                        QPushButton*& botaoAcao, QPushButton*& botaoLimpar, QPushButton*& botaoSair)
{
    const BotoesEtiqueta botoes = BotoesAcaoEtiqueta(tela, raiz, texto, nome, acao, limpar);
    botaoAcao = botoes.acao;
    botaoLimpar = botoes.limpar;
    botaoSair = botoes.sair;
}
