#pragma once
// The XML files of a period's electronic documents (NF-e, their correction
// letters, CT-e and theirs) gathered from the companions' folders into one
// tree per period, sorted by status, and packed into a ZIP archive beside it
// (written by the program itself: no outside archiver is needed on a station,
// and every mail client and accountant's system opens it).
#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Database;
}

enum class TipoExportacaoXml { Todos, NFe, CTe };
enum class StatusExportacaoNFe { Todas, Autorizadas, CanceladasInutilizadas, Denegadas };

struct OpcoesExportacaoXml {
    QDate inicial;
    QDate final_;
    TipoExportacaoXml tipo = TipoExportacaoXml::Todos;
    StatusExportacaoNFe status = StatusExportacaoNFe::Todas;
    QString pastaDestino; // the folder the user chose; the tree goes below it
};

struct ResultadoExportacaoXml {
    enum class Situacao {
        Gerado,      // archive written
        Nenhum,      // no file of the selection found: nothing packed
        ErroPasta,   // a folder could not be made (pastaComErro)
        ErroArquivo, // the archive could not be written (erro)
    };
    Situacao situacao = Situacao::Nenhum;
    int selecionados = 0; // documents of the selection
    int encontrados = 0;  // their files found and copied
    int ausentes = 0;     // files missing, unreadable or with an unusable name
    int naoCopiados = 0;  // files found that could not be copied (erroCopia: the first reason)
    QString erroCopia;
    QString pastaPeriodo;
    QString arquivo; // the archive, when written
    QString pastaComErro;
    QString erro;
};

// "01_03_2024_a_31_03_2024".
QString NomePeriodoExportacaoXml(const QDate& inicial, const QDate& final_);
// <pastaDestino>/Arquivo_XML_NFe/Empresa_<empresa>.
QString PastaEmpresaExportacaoXml(const QString& pastaDestino, int empresa);
// A file name stored by a companion, used as it stands only when it cannot
// leave its folder (no separator, no "..", not empty).
bool NomeArquivoXmlSeguro(const QString& nome);
// Makes the company folder; false when it cannot be made.
bool CriarPastaEmpresaExportacaoXml(const QString& pastaDestino, int empresa);
// Builds the period's tree afresh (a reused period folder is emptied first,
// an older archive deleted), copies the files of the current company's
// selection (EmpresaAtual, whose companion folders hold them) and packs the
// tree. `avancar` is called once per document read.
ResultadoExportacaoXml ExportarArquivosXml(const db::Database& banco, const OpcoesExportacaoXml& opcoes,
                                           const std::function<void()>& avancar = {});
// "O Sistema não Conseguiu Criar a Pasta " ... with the support contact.
QString MensagemPastaExportacaoXml(const QString& pasta);
