#include "maintenance/umov_exportacao_dados_entre_empresas.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "maintenance/dialogos_manutencao.h"
#include "parties/ucons_empresa.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/ui/screen.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/key_filter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString PrefixoDesmarcado = QStringLiteral("(Item Desmarcado)                  ");
const QString PrefixoSucesso = QStringLiteral("(Exportado com Sucesso!)        ");
const QString PrefixoErro = QStringLiteral("(Ocorreram Erros!)                   ");
const QString QuebraDupla = QStringLiteral("\r\n\r\n");

} // namespace

Tfrmmov_exportacao_dados_entre_empresas::Tfrmmov_exportacao_dados_entre_empresas(QWidget* parent)
    : Tfrmmov_exportacao_dados_entre_empresas(VarianteExportacaoMenu(), parent)
{
}

Tfrmmov_exportacao_dados_entre_empresas::Tfrmmov_exportacao_dados_entre_empresas(const VarianteExportacao& variante,
                                                                                 QWidget* parent)
    : QDialog(parent), variante_(variante)
{
    setObjectName(variante_.objeto);
    setWindowTitle(variante_.titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    CarregarCnpjsExportacaoProdutos(QDir(QApplication::applicationDirPath()).filePath(ArquivoIni));
    montar();
    FormShow();
}

void Tfrmmov_exportacao_dados_entre_empresas::montar()
{
    // Codes are digits only: typed or pasted, anything else is refused.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    const auto codigo = [&](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setValidator(digitos);
        e->setMaximumWidth(90);
        e->installEventFilter(this);
        return e;
    };
    const auto nome = [&](const char* objeto) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(objeto));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edtempresa_origem = codigo("edtempresa_origem");
    edtnome_empresa_origem = nome("edtnome_empresa_origem");
    edtempresa_destino = codigo("edtempresa_destino");
    edtnome_empresa_destino = nome("edtnome_empresa_destino");
    cbempresa_origem = new QCheckBox(QStringLiteral("Empresa Origem"), this);
    cbfiltrar_empresa_destino = new QCheckBox(QStringLiteral("Empresa Destino"), this);
    for (QCheckBox* c : {cbempresa_origem, cbfiltrar_empresa_destino}) {
        c->setChecked(true);
        c->setFocusPolicy(Qt::NoFocus);
        connect(c, &QCheckBox::clicked, c, [c] { c->setChecked(true); });
    }
    clblista_tabelas = new QListWidget(this);
    clblista_tabelas->setObjectName(QStringLiteral("clblista_tabelas"));
    for (const QString& entrada : variante_.entradas) {
        auto* item = new QListWidgetItem(entrada, clblista_tabelas);
        if (TabelaForaDaExportacao(variante_, TabelaDaEntrada(entrada))) {
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
            item->setCheckState(Qt::Unchecked);
            continue;
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    btnexportar = new QPushButton(QStringLiteral("&Exportar"), this);
    btnexportar->setObjectName(QStringLiteral("btnexportar"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnexportar, btnSair})
        b->setAutoDefault(false);

    auto* grade = new QGridLayout;
    grade->addWidget(cbempresa_origem, 0, 0);
    grade->addWidget(edtempresa_origem, 0, 1);
    grade->addWidget(edtnome_empresa_origem, 0, 2);
    grade->addWidget(cbfiltrar_empresa_destino, 1, 0);
    grade->addWidget(edtempresa_destino, 1, 1);
    grade->addWidget(edtnome_empresa_destino, 1, 2);
    grade->setColumnStretch(2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnexportar);
    botoes->addWidget(btnSair);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(grade);
    coluna->addWidget(clblista_tabelas, 1);
    coluna->addLayout(botoes);
    resize(760, 520);

    // Only for leaving the field before the export: the dialog moves the
    // focus and closes by its own keys.
    teclas_ = new ui::KeyFilter(this);
    teclas_->setEnterAsTab(false);
    teclas_->setArrowsMoveFocus(false);
    teclas_->setEscapeCloses(false);
    // A company refused as the field is left for the button stops the export,
    // told once.
    connect(btnexportar, &QPushButton::clicked, this, [this] {
        if (teclas_->leaveField(btnexportar))
            btnexportarClick();
    });
    // A click on "Sair" leaves the field where it is: the typing goes with the
    // dialog, a company refused there not told again.
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(edtempresa_origem, &QLineEdit::editingFinished, this, [this] { edtempresa_origemExit(); });
    connect(edtempresa_destino, &QLineEdit::editingFinished, this, [this] { edtempresa_destinoExit(); });
}

void Tfrmmov_exportacao_dados_entre_empresas::FormShow()
{
    edtempresa_origem->setText(QStringLiteral("1"));
    edtnome_empresa_origem->setText(nomeEmpresa(QStringLiteral("1")));
    if (edtnome_empresa_origem->text().isEmpty())
        edtempresa_origem->clear();
    const int destino = ParsisEmpresaAtual().inteiro(parsis::Coluna::EMPRESA_DESTINO_EXPORTACAO);
    const QString nome = destino > 0 ? nomeEmpresa(QString::number(destino)) : QString();
    edtempresa_destino->setText(nome.isEmpty() ? QString() : QString::number(destino));
    edtnome_empresa_destino->setText(nome);
}

void Tfrmmov_exportacao_dados_entre_empresas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    VerificarAcessoNaPrimeiraVez(this, verificado_);
}

QString Tfrmmov_exportacao_dados_entre_empresas::nomeEmpresa(const QString& codigo) const
{
    bool ok = false;
    const int empresa = (QStringLiteral("0") + codigo.trimmed()).toInt(&ok);
    if (!ok || empresa <= 0)
        return {};
    db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
    db::Query q(tr, QStringLiteral("SELECT EMPRESA, INSTITUICAO FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", empresa);
    q.open();
    if (q.isEmpty())
        return {};
    const QString nome = q.field("INSTITUICAO").asString().trimmed();
    return nome.isEmpty() ? QStringLiteral(" ") : nome;
}

void Tfrmmov_exportacao_dados_entre_empresas::sairCodigo(QLineEdit* codigo, QLineEdit* nome)
{
    const QString achado = nomeEmpresa(codigo->text());
    const QString rotulo = (codigo == edtempresa_origem ? cbempresa_origem : cbfiltrar_empresa_destino)->text();
    CodigoDigitadoNoCampo(codigo, nome, rotulo,
                          achado.isEmpty() ? std::nullopt : std::optional<QString>(achado.trimmed()), false);
}

void Tfrmmov_exportacao_dados_entre_empresas::edtempresa_origemExit()
{
    sairCodigo(edtempresa_origem, edtnome_empresa_origem);
}

void Tfrmmov_exportacao_dados_entre_empresas::edtempresa_destinoExit()
{
    sairCodigo(edtempresa_destino, edtnome_empresa_destino);
}

void Tfrmmov_exportacao_dados_entre_empresas::pesquisar(QLineEdit* codigo, QLineEdit* nome)
{
    IndicePesquisaNome = QStringLiteral("IDXINSTITUICAO_EMPRESA");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = nome->text();
    CodigoSelecionado = 0;
    AbrirFormulario(QStringLiteral("Tfrmcons_empresa"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    IndicePesquisaNome.clear();
    if (CodigoSelecionado > 0) {
        codigo->setText(QString::number(CodigoSelecionado));
        sairCodigo(codigo, nome);
    }
    codigo->selectAll();
}

void Tfrmmov_exportacao_dados_entre_empresas::edtempresa_origemButtonClick()
{
    pesquisar(edtempresa_origem, edtnome_empresa_origem);
}

void Tfrmmov_exportacao_dados_entre_empresas::edtempresa_destinoButtonClick()
{
    pesquisar(edtempresa_destino, edtnome_empresa_destino);
}

bool Tfrmmov_exportacao_dados_entre_empresas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && (objeto == edtempresa_origem || objeto == edtempresa_destino))
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(objeto), &QLineEdit::selectAll, Qt::QueuedConnection);
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_F4) {
            if (objeto == edtempresa_origem)
                edtempresa_origemButtonClick();
            else if (objeto == edtempresa_destino)
                edtempresa_destinoButtonClick();
            return true;
        }
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter || tecla->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool Tfrmmov_exportacao_dados_entre_empresas::verificarEmpresas(bool mensagensSuporte)
{
    // The names read again; a company not there is told by the checks below.
    for (const auto& [codigo, nome] : {std::pair{edtempresa_origem, edtnome_empresa_origem},
                                       std::pair{edtempresa_destino, edtnome_empresa_destino}})
        nome->setText(nomeEmpresa(codigo->text()).trimmed());
    if (edtnome_empresa_destino->text().isEmpty() && !mensagensSuporte) {
        MensagemAtencao(QStringLiteral("Empresa Destino não Informada. Preencha o Campo para Continuar..."));
        edtempresa_destino->setFocus();
        return false;
    }
    if (edtnome_empresa_origem->text().isEmpty()) {
        MensagemAtencao(QStringLiteral("Empresa de Origem não informada. Preencha o campo para continuar..."));
        edtempresa_origem->setFocus();
        return false;
    }
    if (edtnome_empresa_destino->text().isEmpty()) {
        MensagemAtencao(QStringLiteral("Empresa de destino não informada. Preencha o campo para continuar..."));
        edtempresa_destino->setFocus();
        return false;
    }
    if (edtempresa_origem->text().toInt() == edtempresa_destino->text().toInt()) {
        MensagemAtencao(
            QStringLiteral("Empresa de origem e destino devem ser diferentes. Preencha corretamente para continuar..."));
        edtempresa_origem->setFocus();
        return false;
    }
    return true;
}

bool Tfrmmov_exportacao_dados_entre_empresas::btnexportarClick()
{
    if (!btnexportar->isEnabled() || !SemCodigoRecusado(*this))
        return false;
    const bool suporte = variante_.suporte;
    if (suporte) {
        if (!verificarEmpresas(true))
            return false;
        if (!Confirmar(QStringLiteral("ATENÇÃO!!! Será excluido todos as informações das tabelas selecionadas, na "
                                      "empresa de destino. Deseja realmente continuar com a exportação da empresa: ")
                       + QuebraDupla + edtnome_empresa_origem->text() + QuebraDupla + QStringLiteral("para ")
                       + QuebraDupla + edtnome_empresa_destino->text() + QStringLiteral(" ?")))
            return false;
    } else {
        if (!Confirmar(QStringLiteral("Deseja realmente exportar os dados da empresa: \n") + edtnome_empresa_origem->text()
                       + QStringLiteral("\npara \n") + edtnome_empresa_destino->text() + QStringLiteral(" ?")))
            return false;
        if (!verificarEmpresas(false))
            return false;
    }
    const int origem = edtempresa_origem->text().toInt();
    const int destino = edtempresa_destino->text().toInt();
    // Each company's history names the person by his own user there.
    QHash<int, int> usuarios;
    {
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        const QString recusa = RecusaExportacaoEmpresas(tr, variante_, origem, destino);
        if (recusa.isEmpty())
            for (const int empresa : {origem, destino})
                usuarios.insert(empresa, UsuarioDaPessoaNaEmpresa(tr, empresa, UsoEmpresa::Gravacao).value_or(0));
        if (tr.isActive())
            tr.commit();
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            return false;
        }
    }
    QStringList tabelas;
    for (const QString& e : variante_.entradas)
        tabelas << TabelaDaEntrada(e);
    const bool produtosEspecifico = UsaExportacaoProdutosEspecifica(ParsisEmpresaAtual().texto(parsis::Coluna::CNPJ));

    QStringList erros, exportadas;
    bool falhou = false;
    btnexportar->setEnabled(false);
    // Both companies' history tell who rewrote the destination, from where,
    // and how far the copy went, also when an error escapes the walk.
    const auto registrar = [&](const QString& status) {
        const QString observacao = QStringLiteral("Empresa de origem: %1 - Empresa de destino: %2 - Tabelas: %3")
                                       .arg(origem)
                                       .arg(destino)
                                       .arg(exportadas.join(QStringLiteral(", ")));
        for (const int empresa : {origem, destino})
            GravarLogSistemaEmpresa(*dm, empresa, usuarios.value(empresa), TelaAtual, variante_.titulo, status,
                                    observacao);
    };
    try {
        for (int i = 0; i < clblista_tabelas->count() && !falhou; ++i) {
            QListWidgetItem* item = clblista_tabelas->item(i);
            const QString texto = item->text();
            const QString tabela = TabelaDaEntrada(texto);
            if (item->checkState() != Qt::Checked || TabelaForaDaExportacao(variante_, tabela)) {
                item->setText(PrefixoDesmarcado + texto);
                continue;
            }
            const bool mesclarProdutos = tabela == QLatin1String("PRODUTO") && produtosEspecifico;
            if (suporte)
                AbrirBarraProgresso(0, mesclarProdutos ? QStringLiteral("Exportando Produtos Específico ")
                                                       : QStringLiteral("Excluindo ") + texto);
            // The window says which statement runs: the destination's rows
            // go first, then the origin's are copied.
            const GanchoExportacao etapa = [&](const QString& t, const QString& p) {
                if (suporte && !mesclarProdutos && p == QLatin1String("copia"))
                    AvancarBarraProgresso(0, QStringLiteral("Exportando ") + texto);
                if (gancho)
                    gancho(t, p);
            };
            const PassoExportacao passo = mesclarProdutos
                                              ? ExportarProdutosEspecifico(dm->Interbase, origem, destino, etapa)
                                              : CopiarTabela(dm->Interbase, tabela, origem, destino, tabelas, etapa);
            if (suporte && frmbarra_progresso)
                frmbarra_progresso->fechar();
            if (passo.ok) {
                item->setText(PrefixoSucesso + texto);
                exportadas << tabela;
            } else {
                item->setText(PrefixoErro + texto + QStringLiteral(" - ") + passo.erro);
                erros << passo.erro;
                falhou = true;
            }
            QApplication::processEvents();
        }
    } catch (...) {
        registrar(QStringLiteral("Erro"));
        throw;
    }
    registrar(falhou ? QStringLiteral("Erro") : QStringLiteral("Exportado"));
    if (falhou) {
        if (suporte)
            MensagemAtencao(QStringLiteral("Ocorreram Erros Durante a Exportação. ") + QuebraDupla
                            + erros.join(QuebraDupla) + QuebraDupla
                            + QStringLiteral("Por favor, entre em Contato com o Suporte Técnico."));
        else
            MensagemAtencao(QStringLiteral("Ocorreram Erros Durante a Exportação. Por favor, entre em Contato com o "
                                           "Suporte Técnico."));
        return false;
    }
    MensagemAtencao(QStringLiteral("Exportação Concluída com Sucesso!!!"));
    return true;
}
