#include "printing/urel_emissao_etiqueta_produto.h"

#include "frames/cadastros.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printing/campos_etiqueta.h"
#include "printing/saida_etiquetas.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

EtiquetasGrade MontarEtiquetasGrade(db::Transaction& tr, int produto, int cor,
                                    const std::vector<std::pair<QString, int>>& tamanhos, bool tresColunas)
{
    EtiquetasGrade r;
    // Every layout takes the code stored for the colour: the three-across
    // strip does not print the colour, but a sale scanned from the label moves
    // that code's row, so another colour's code would move another balance.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 CODIGO_BARRA FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :EMPRESA "
                                   "AND PRODUTO = :PRODUTO AND COR = :COR AND TAMANHO = :TAMANHO ORDER BY SEQ"));
    for (const auto& [tamanho, quantidade] : tamanhos) {
        if (quantidade < 1)
            continue;
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("PRODUTO", produto);
        q.setString("TAMANHO", tamanho);
        q.setInt("COR", cor);
        q.open();
        const bool achou = !q.isEmpty();
        QString codigo = achou ? q.field("CODIGO_BARRA").asString().trimmed() : QString();
        q.close();
        if (!achou) {
            r.semCodigo << tamanho;
            continue;
        }
        if (!ppla::CodigoEan13Valido(codigo)) {
            r.invalidos << tamanho + QStringLiteral(" (") + codigo + QLatin1Char(')');
            codigo.clear();
        }
        const QString texto = tresColunas ? QStringLiteral("Tam. ") + tamanho
                                          : QStringLiteral("Tam. ") + tamanho + QStringLiteral(" / ")
                                                + QString::number(cor).rightJustified(3, QLatin1Char('0'));
        for (int i = 0; i < quantidade; ++i)
            r.entradas.push_back({texto, codigo});
    }
    return r;
}

Tfrmrel_emissao_etiqueta_produto::Tfrmrel_emissao_etiqueta_produto(QWidget* parent)
    : ui::Screen(QStringLiteral("frmrel_emissao_etiqueta_produto"), parent)
{
    QVBoxLayout* raiz = IniciarTelaEtiqueta(*this, QStringLiteral("Emissão das Etiquetas dos Produtos..."), trgeral_,
                                            db::readCommittedNoWait());
    auto* form = new QFormLayout;
    raiz->addLayout(form);
    edtreferencia = CampoReferenciaEtiqueta(
        *this, form, edtdescricao_produto, *trgeral_, [this] { saiuReferencia(); },
        [this](const std::optional<ProdutoEtiqueta>& p) { mostrarProduto(p); });
    edtdescricao_produto = CampoSomenteLeitura(this);
    form->addRow(QStringLiteral("Descrição do Produto"), edtdescricao_produto);
    edtcor = CampoCodigoEtiqueta(
        *this, form, QStringLiteral("Código"), QStringLiteral("edtcor"), 8,
        [this] { return PesquisarCorEtiqueta(edtdescricao_cor->text(), QStringLiteral("s")); },
        QStringLiteral("Tfrmcad_cores"), [this] { saiuCor(); });
    edtdescricao_cor = CampoSomenteLeitura(this);
    form->addRow(QStringLiteral("Descrição da Cor"), edtdescricao_cor);

    auto* grupo = new QGroupBox(QStringLiteral(" Grade do Produto "), this);
    auto* grade = new QGridLayout(grupo);
    for (int i = 0; i < 15; ++i) {
        lbtamanho[i] = new QLabel(grupo);
        lbtamanho[i]->setAlignment(Qt::AlignCenter);
        auto* q = new QLineEdit(grupo);
        q->setObjectName(QStringLiteral("edtquantidade_tamanho_grade_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // Whole labels only.
        q->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), q));
        q->setAlignment(Qt::AlignRight);
        q->setMaximumWidth(60);
        edtquantidade_tamanho_grade[i] = q;
        grade->addWidget(lbtamanho[i], (i / 8) * 2, i % 8);
        grade->addWidget(q, (i / 8) * 2 + 1, i % 8);
    }
    raiz->addWidget(grupo);
    cbimprimir_preco_produto = new QCheckBox(QStringLiteral("Imprimir o Preço do Produto"), this);
    cbimprimir_preco_produto->setObjectName(QStringLiteral("cbimprimir_preco_produto"));
    raiz->addWidget(cbimprimir_preco_produto);
    BotoesAcaoEtiqueta(*this, raiz, QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"),
                       [this] { btnimprimirClick(); }, [this] { btnlimparClick(); }, btnimprimir, btnlimpar, btnsair);
    TeclasTelaEtiqueta(*this);
    resize(760, 420);
}

Tfrmrel_emissao_etiqueta_produto::~Tfrmrel_emissao_etiqueta_produto() = default;

void Tfrmrel_emissao_etiqueta_produto::screenShown()
{
    btnlimparClick();
}

void Tfrmrel_emissao_etiqueta_produto::btnlimparClick()
{
    for (QLineEdit* c : {edtreferencia, edtdescricao_produto, edtcor, edtdescricao_cor})
        c->clear();
    produto_ = 0;
    carregado_.reset();
    preco_ = 0;
    tamanhos_ = {};
    for (QLineEdit* q : edtquantidade_tamanho_grade)
        q->clear();
    cbimprimir_preco_produto->setChecked(false);
    mostrarGrade();
    edtreferencia->setFocus();
}

void Tfrmrel_emissao_etiqueta_produto::mostrarGrade()
{
    for (int i = 0; i < 15; ++i) {
        lbtamanho[i]->setText(tamanhos_[i]);
        // Without a product every size may be typed; with one, its named sizes only.
        edtquantidade_tamanho_grade[i]->setEnabled(produto_ == 0 || !tamanhos_[i].trimmed().isEmpty());
    }
}

void Tfrmrel_emissao_etiqueta_produto::saiuReferencia()
{
    const QString texto = edtreferencia->text().trimmed();
    trgeral_->ensureActive();
    mostrarProduto(texto.isEmpty() ? std::nullopt : ProdutoDaReferencia(*trgeral_, texto, carregado_));
}

void Tfrmrel_emissao_etiqueta_produto::mostrarProduto(const std::optional<ProdutoEtiqueta>& p)
{
    produto_ = 0;
    carregado_.reset();
    tamanhos_ = {};
    edtdescricao_produto->clear();
    if (!ProdutoDoCampoEtiqueta(edtreferencia, edtdescricao_produto, QStringLiteral("Referência"), p)) {
        mostrarGrade();
        return;
    }
    produto_ = p->cadastro;
    carregado_ = p;
    preco_ = p->precoVenda;
    edtreferencia->setText(p->referencia);
    edtdescricao_produto->setText(p->descricao);
    db::Query g(*trgeral_, QStringLiteral("SELECT * FROM GRADE_PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :GRADE"));
    g.setInt("EMPRESA", EmpresaAtual);
    g.setInt("GRADE", p->grade);
    g.open();
    if (!g.isEmpty())
        for (int i = 0; i < 15; ++i)
            tamanhos_[i] = g.field(QStringLiteral("TAMANHO_%1").arg(i + 1, 2, 10, QLatin1Char('0'))).asString();
    mostrarGrade();
}

void Tfrmrel_emissao_etiqueta_produto::saiuCor()
{
    LerCorDoCampo(*trgeral_, edtcor, edtdescricao_cor);
}

void Tfrmrel_emissao_etiqueta_produto::btnimprimirClick()
{
    if (edtreferencia->text().trimmed().isEmpty() || produto_ == 0) {
        MensagemAtencao(QStringLiteral("Referência do Produto não Informado. Verifique..."));
        edtreferencia->setFocus();
        return;
    }
    if (edtcor->text().trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("Cor do Produto não Informado. Verifique..."));
        edtcor->setFocus();
        return;
    }
    // A colour left refused keeps what was typed: told again, it stops the print.
    if (!SemCodigoRecusado(*this))
        return;
    if (!Confirmar(QStringLiteral("Desejas Imprimir as Etiquetas do Produto ?")) || !SelecionarModeloEtiqueta())
        return;
    TituloTelaAtiva = windowTitle();
    const bool tres = ModeloEtiqueta == ModeloGradeTresColunas;
    std::vector<std::pair<QString, int>> tamanhos;
    for (int i = 0; i < 15; ++i)
        if (!tamanhos_[i].trimmed().isEmpty())
            tamanhos.emplace_back(tamanhos_[i], edtquantidade_tamanho_grade[i]->text().trimmed().toInt());
    trgeral_->ensureActive();
    const int cor = edtcor->text().trimmed().toInt();
    const EtiquetasGrade e = MontarEtiquetasGrade(*trgeral_, produto_, cor, tamanhos, tres);
    for (const QString& t : e.semCodigo)
        MensagemAtencao(QStringLiteral("Na Grade do Produto ") + t
                        + QStringLiteral(" não existe Nenhum Código de Barras Cadastrado. Verifique..."));
    if (!e.invalidos.isEmpty())
        MensagemAtencao(QStringLiteral("As etiquetas dos tamanhos abaixo serão impressas sem o código de barras, "
                                       "pois o código não é um EAN-13 válido:\r")
                        + e.invalidos.join(QLatin1Char('\r')));
    if (e.entradas.empty()) {
        btnlimparClick();
        return;
    }
    const ConfiguracaoEtiqueta config = LerConfiguracaoEtiqueta(*trgeral_);
    DadosGrade dados;
    dados.referencia = edtreferencia->text();
    dados.descricao = edtdescricao_produto->text();
    if (cbimprimir_preco_produto->isChecked())
        dados.linhaPreco = QStringLiteral("       R$ ")
                           + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(preco_, 'f', 2);
    dados.marca = config.marcaGrade;
    dados.linhaEmpresa = config.linhaEmpresaGrade;
    AbrirBarraProgresso(static_cast<int>(e.entradas.size()),
                        QStringLiteral("Imprimindo as Etiquetas do Produto. Aguarde..."));
    const int porTira = tres ? 3 : 2;
    try {
        const std::vector<ppla::Tira> tiras =
            tres ? TirasGradeTresColunas(dados, e.entradas) : TirasGradeDuasColunas(dados, e.entradas);
        EnviarTirasEtiqueta(tiras, PortaEtiqueta, [porTira](int) { AvancarBarraProgresso(porTira); });
    } catch (const std::exception& erro) {
        FecharBarraProgresso();
        MensagemAtencao(QString::fromStdString(erro.what()));
        return;
    }
    FecharBarraProgresso();
    btnlimparClick();
}
