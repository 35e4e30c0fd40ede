// The purchase entry screen's supplier XML: the import into a new entry and
// the stored file shown again.
#include "purchase_invoice/umov_nota_fiscal_compra.h"

#include "frames/uprogresso.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"
#include "purchase_invoice/dialogos_importacao_xml.h"
#include "purchase_invoice/importacao_xml_compra.h"
#include "purchase_invoice/regras_nota_compra.h"
#include "services/email.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/programas_companheiros.h"
#include "services/udm.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>

namespace nota_compra_xml_detalhe {

// The header columns typed on the new entry that the import keeps.
const char* const ColunasCabecalhoDigitadas[] = {
    "TIPO_NOTA_FISCAL", "MODELO_DOCUMENTO_FISCAL", "SITUACAO_DOCUMENTO_FISCAL", "RECEBIMENTO", "ENTRADA_OPERACIONAL",
    "CENTRO_CUSTO",     "SITUACAO_TITULO",         "OBSERVACAO",                "SUBSERIE",    "NATUREZA"};

// Joined to the end of a refusal, so it begins with its own line breaks and does not stand alone
// as a message.
const QString ImpossivelImportar =
    QStringLiteral("\r\n\nImpossível Importar o Arquivo XML do Fornecedor. A Importação será Abortada.");

// The shared progress window over the items: opened with the first item,
// its text the item's step; closed at the end (the gauge shown full) or at
// once when the import stops, whatever way it leaves.
class ProgressoItensXml {
public:
    ProgressoItensXml() = default;
    // Copying is barred because the destructor closes the shared window: a copy going out of scope
    // would close it while the original still reports items.
    ProgressoItensXml(const ProgressoItensXml&) = delete;
    ProgressoItensXml& operator=(const ProgressoItensXml&) = delete;
    // Covers the early returns and exceptions of an import. After an explicit fechar() the flag is
    // already down and this does nothing.
    ~ProgressoItensXml() { fechar(false); }
    // n counts from 1. The first item opens the gauge and advances it by 0, later ones by 1, so
    // the gauge shows items finished, not items begun: with a total of 3 it stands at 2 while the
    // third is worked on, and fechar(true) accounts for the last.
    void passo(int n, int total, const QString& texto)
    {
        if (!aberta_) {
            AbrirBarraProgresso(total, QStringLiteral("Importando Itens"));
            aberta_ = true;
        }
        AvancarBarraProgresso(n > 1 ? 1 : 0, texto);
    }
    void fechar(bool concluida)
    {
        if (!aberta_)
            return;
        // The flag drops before the window is closed, so a second call, the destructor's included,
        // returns at the test above.
        aberta_ = false;
        if (concluida)
            FecharBarraProgresso();
        else if (frmbarra_progresso)
            frmbarra_progresso->fechar();
    }

private:
    bool aberta_ = false;
};

} // namespace nota_compra_xml_detalhe

using namespace nota_compra_xml_detalhe;

void Tfrmmov_nota_fiscal_compra::montarBotoesXml()
{
    btnxml = adicionarBotao(QStringLiteral("XML"), QStringLiteral("btnxml"), btnimprimir);
    // btnxml has to exist by now, since it is the button this one is placed by.
    btndanfe = adicionarBotao(QStringLiteral("DANF-e"), QStringLiteral("btndanfe"), btnxml);
    connect(btnxml, &QPushButton::clicked, this, [this] { btnxmlClick(); });
    connect(btndanfe, &QPushButton::clicked, this, [this] { btndanfeClick(); });
    // Enter in the model field leaves it as ever, then offers the import
    // of a model 55 or 57 to an entry without a key.
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              // The focus moves before the offer, so the question comes up with
                              // the model field already left.
                              keys().moveFocus(true);
                              OferecerImportacaoXml(true);
                          },
                          false, edtmodelo_documento_fiscal});
}

// With pelaTecla an entry that already has a key is passed over in silence; called otherwise, it
// goes on and ImportarArquivoXml explains the refusal itself. A model other than 55 or 57 leaves
// the question empty, and an empty question means no offer.
void Tfrmmov_nota_fiscal_compra::OferecerImportacaoXml(bool pelaTecla)
{
    if (!btnfechar || !btnfechar->isEnabled())
        return;
    if (pelaTecla && !texto("IDENTIFICACAO_XML").trimmed().isEmpty())
        return;
    const QString modelo = texto("MODELO_DOCUMENTO_FISCAL").trimmed();
    QString pergunta;
    if (modelo == QLatin1String("55"))
        pergunta = QStringLiteral("Desejas Importar o Arquivo XML do Fornecedor ?");
    else if (modelo == QLatin1String("57"))
        pergunta = QStringLiteral("Desejas Importar o Arquivo XML da Transportadora ?");
    if (!pergunta.isEmpty() && Confirmar(pergunta))
        ImportarArquivoXml();
}

// Runs the import in three phases, so that whatever can be refused is refused before the write.
// ArquivoXmlImportado is emptied first and set last: a path in it means the import ran to its end.
void Tfrmmov_nota_fiscal_compra::ImportarArquivoXml()
{
    ArquivoXmlImportado.clear();
    if (!texto("IDENTIFICACAO_XML").trimmed().isEmpty()) {
        MensagemAtencao(QStringLiteral("A Nota Fiscal já Possui o Arquivo XML do Fornecedor. A Importação será Abortada."));
        return;
    }
    if (registroExistente()) {
        MensagemAtencao(QStringLiteral("O Sistema Identificou que a Nota Fiscal já se Encontra Lançada no Sistema.") +
                        ImpossivelImportar);
        return;
    }
    const QString modelo = texto("MODELO_DOCUMENTO_FISCAL").trimmed();
    if (modelo != QLatin1String("55") && modelo != QLatin1String("57")) {
        MensagemAtencao(QStringLiteral("Informe o Modelo 55 (NF-e) ou 57 (CT-e) para importar o arquivo XML."));
        edtmodelo_documento_fiscal->setFocus();
        return;
    }
    // escolherArquivoXml, when set, takes the place of the file dialog. An empty path from either
    // counts as a cancelled choice and ends without a message.
    const QString arquivo = escolherArquivoXml ? escolherArquivoXml()
                                               : ui::getOpenFileName(this, QStringLiteral("Arquivo XML"), QString(),
                                                                     QStringLiteral("Arquivos XML (*.xml)"));
    if (arquivo.isEmpty())
        return;
    // Phase 1: the whole file read and checked; nothing written.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MensagemAtencao(QStringLiteral("Não foi possível abrir o arquivo XML: ") + arquivo);
        return;
    }
    // Asks for one byte more than the limit: a longer file gives TamanhoArquivo + 1 bytes and can
    // be told from one that just fits, while the memory used stays bounded whatever the file's
    // size.
    const QByteArray bytes = f.read(LimitesDocumentoXml::TamanhoArquivo + 1);
    f.close();
    // Taken once and handed to both the reading and the resolving, so the two judge the document
    // against the same company.
    const EmpresaImportacaoXml empresa = EmpresaImportacaoXml::daEmpresaAtual();
    const LeituraImportacaoXml leitura = LerImportacaoXml(bytes, modelo, empresa);
    if (!leitura.documento) {
        MensagemAtencao(leitura.mensagem);
        // The reader decides whether what was typed is dropped along with the refused file.
        if (leitura.limpar)
            limpar();
        return;
    }
    // Phase 2: the questions.
    BuscaProduto busca(dm->Interbase, EmpresaAtual, OpcoesBuscaProduto::daEmpresaAtual());
    // Declared ahead of the callbacks because they hold it by reference: the progress callback
    // writes the step text and the relating dialog shows whatever was written last.
    QString passo;
    busca.escolher = [this](BuscaProduto& b) { return EscolherProdutoDuplicado(b, this); };
    busca.corrigirDuplicados = [this](BuscaProduto& b) { return CorrigirProdutosDuplicados(b, this); };
    busca.relacionar = [this, &passo](BuscaProduto& b) { return RelacionarProdutoXml(b, passo, this); };
    RespostasImportacaoXml respostas;
    respostas.notaDuplicada = [this](int fornecedor, int nota, const QString& serie) {
        return VerificarNotaDuplicada(fornecedor, nota, serie);
    };
    // The items are matched under the progress window, opened at the first.
    ProgressoItensXml progresso;
    respostas.progresso = [&passo, &progresso](int n, int total) {
        passo = QStringLiteral("Importando item: %1/%2").arg(n).arg(total);
        progresso.passo(n, total, passo);
    };
    // Set by ResolverImportacaoXml and looked at just when it returns no plan.
    bool limparTela = false;
    const std::optional<ImportacaoXmlCompra> plano =
        ResolverImportacaoXml(dm->Interbase, empresa, *leitura.documento, bytes, busca, respostas, limparTela);
    // Put back to this screen's title once the dialogs are over, before either outcome is handled.
    TituloTelaAtiva = windowTitle();
    if (!plano) {
        // Closed here rather than left to the destructor, so the window is gone before the screen
        // is cleared.
        progresso.fechar(false);
        if (limparTela)
            limpar();
        return;
    }
    // The due dates pass the supervisor's release a typed one needs; a
    // refusal stops the import with nothing written.
    for (const auto& vencimento : VencimentosImportacaoXml(plano->documento))
        if (!AceitarVencimentoNoRecebimento(vencimento.first)) {
            progresso.fechar(false);
            return;
        }
    // Phase 3: the entry written whole.
    QVariantMap cabecalho;
    // A null column is left out of the map, so the write receives just the columns that hold a
    // value.
    for (const char* c : ColunasCabecalhoDigitadas) {
        const db::Field campo = query1->field(QString::fromLatin1(c));
        if (!campo.isNull())
            cabecalho.insert(QString::fromLatin1(c), campo.value());
    }
    int numero = 0;
    try {
        // The typed number goes along in mode 2; otherwise 0 is passed. The number returned, not
        // the typed one, is what gets loaded afterwards.
        numero = GravarImportacaoXml(dm->Interbase, EmpresaAtual, *plano, cabecalho,
                                     ModoCadastro == 2 ? codigoDigitado() : 0);
    } catch (const std::exception& e) {
        // The progress window goes first so that it does not stay up behind the error message.
        progresso.fechar(false);
        MensagemAtencao(QStringLiteral("A Nota Fiscal do Arquivo XML não foi Gravada.\r\n\n") + QString::fromUtf8(e.what()));
        return;
    }
    progresso.fechar(true);
    carregar(numero);
    // Assigned after the load because aoLimpar empties this field.
    ArquivoXmlImportado = arquivo;
}

void Tfrmmov_nota_fiscal_compra::aoLimpar()
{
    ArquivoXmlImportado.clear();
}

// Writes the XML stored for the number on screen to a temporary file and returns its path. An
// empty result means the user has already been told why, so the callers just stop.
QString Tfrmmov_nota_fiscal_compra::GerarArquivoXmlTemporario()
{
    db::Query q(*trquery1, QStringLiteral("SELECT ARQUIVO_XML, IDENTIFICACAO_XML, MODELO_DOCUMENTO_FISCAL FROM ENTRADA "
                                          "WHERE EMPRESA = :E AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), codigoDigitado());
    q.open();
    // This local hides the texto() method for the rest of the function. The three values are taken
    // before the query is closed.
    const QString texto = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
    const QString chave = q.isEmpty() ? QString() : ChaveAcesso::Caracteres(q.field(1).asString());
    const QString modelo = q.isEmpty() ? QString() : q.field(2).asString().trimmed();
    q.close();
    // The key becomes part of a file name, so a row whose key does not pass the check is treated
    // like a row without XML.
    if (texto.isEmpty() || !ChaveAcesso::NomeArquivoSeguro(chave)) {
        MensagemAtencao(QStringLiteral("Não foi possível localizar o arquivo XML no banco de dados do sistema."));
        return {};
    }
    // Each user's files in a folder of their own.
    const QString pasta = QDir(ObterDiretorioTemporario()).filePath(QStringLiteral("xml_usuario_%1").arg(UsuarioAtual));
    QDir().mkpath(pasta);
    // A key K gives K-cte.xml for model 57 and K-nfe.xml for the rest.
    const QString caminho = QDir(pasta).filePath(chave + QLatin1Char('-') +
                                                 (modelo == QLatin1String("57") ? QStringLiteral("cte")
                                                                                : QStringLiteral("nfe")) +
                                                 QStringLiteral(".xml"));
    QSaveFile f(caminho);
    // The steps stop at the first failure. QSaveFile replaces the target at commit(), so a failed
    // write leaves an earlier copy of the file as it was.
    if (!AbrirArquivoPessoal(f) || f.write(texto.toUtf8() + "\r\n") < 0 || !f.commit()) {
        MensagemAtencao(QStringLiteral("Não foi possível gravar o arquivo ") + caminho);
        return {};
    }
    return caminho;
}

void Tfrmmov_nota_fiscal_compra::btnxmlClick()
{
    const QString caminho = GerarArquivoXmlTemporario();
    if (!caminho.isEmpty())
        AbrirNavegador(caminho);
}

void Tfrmmov_nota_fiscal_compra::btndanfeClick()
{
    const QString caminho = GerarArquivoXmlTemporario();
    // The path goes to another program as its last argument, hence the native separators.
    if (!caminho.isEmpty())
        ExecutarProgramaParametros(QStringLiteral("NFe.exe"), QStringLiteral("Visualizar_NFE"), QString(), QString(),
                                   QString(), QDir::toNativeSeparators(caminho));
}
