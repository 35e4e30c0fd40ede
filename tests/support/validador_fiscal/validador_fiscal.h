#pragma once
// A validator of fiscal text files built from the published layout tables
// (the EFD ICMS/IPI register tables transcribed into efd_icms_ipi_vNNN.tsv),
// independent of the program's writers: it shares no code with them.
//
// The engine: a layout (registers with level, parent, occurrence and their
// fields with type, size, decimals, obligation and domain; code tables;
// version validity) read from a TSV; field checks that any record format can
// use (VerificarCampoFiscal); and the EFD checks: framing, hierarchy,
// occurrences, block openings and closings, the 9900/9990/9999 counts and the
// rules beyond the tables, each finding carrying its rule's id.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace validador {

struct CampoLeiaute {
    int numero = 0;
    QString nome;
    QChar tipo;            // 'C' or 'N'
    int tamanho = -1;      // -1: no limit
    bool tamanhoExato = false;
    int decimais = -1;     // -1: a whole number
    bool obrigatorio = false;
    bool vedado = false;   // "N": the guide says not to fill it
    QString dominio;       // "-", "a;b;c", "@TABELA", "@DATA", "@CNPJ", "@CPF", "@CFOP", "@VERSAO"
};

struct RegistroLeiaute {
    QString codigo;
    int nivel = 0;
    QString pai;           // empty for registers of the file or block level
    int minimo = 0;        // occurrences under one parent (or in the file)
    int maximo = -1;       // -1: N
    std::vector<CampoLeiaute> campos;
};

struct Leiaute {
    QString versao;
    QDate inicio, fim;
    std::map<QString, RegistroLeiaute> registros;
    std::map<QString, QStringList> tabelas;
};

// Reads a layout TSV; raises std::runtime_error naming the line on a malformed row.
Leiaute LerLeiaute(const QString& textoTsv);
// The layouts of the EFD ICMS/IPI held here (017 to 020).
const std::vector<Leiaute>& LeiautesEfd();

struct Achado {
    int linha = 0;          // 1-based; 0 for the whole file
    QString registro;
    QString campo;
    QString regra;          // the rule's id
    QString mensagem;
};

// One field against its layout entry; empty when it passes, else the rule id
// (LAY-OBRIG, LAY-VEDADO, LAY-TIPO, LAY-TAM, LAY-DEC, LAY-NEG, LAY-DOM) and a message.
std::pair<QString, QString> VerificarCampoFiscal(const CampoLeiaute& campo, const QString& valor,
                                                  const std::map<QString, QStringList>& tabelas);

// "arquivo de movimento" relaxes only the block-E obligations (E001 may say
// "no data", E100/E110 may be absent); "arquivo final" keeps them.
enum class ModoValidacao { ArquivoMovimento, ArquivoFinal };

std::vector<Achado> ValidarEfdIcmsIpi(const QByteArray& conteudo, ModoValidacao modo = ModoValidacao::ArquivoMovimento);

// Digit checks shared by the rules.
bool CnpjValido(const QString& digitos);
bool CpfValido(const QString& digitos);
bool ChaveNfeValida(const QString& chave);

// The SINTEGRA file (Convênio ICMS 57/95, sintegra_conv57.tsv): fixed-width
// records of 126 positions.
struct CampoFixo {
    int numero = 0;
    QString nome;
    int inicio = 0;   // 1-based
    int tamanho = 0;
    QChar formato;    // 'N', 'X' or 'D'
    int decimais = -1;
    QStringList dominio;
};
struct LeiauteFixo {
    std::map<QString, std::vector<CampoFixo>> registros;
    QStringList ordem; // record types in the order the file must hold them
};
// Reads a fixed-width layout TSV; raises std::runtime_error naming the line
// on a malformed row or on fields that leave gaps or overlap.
LeiauteFixo LerLeiauteFixo(const QString& textoTsv, int largura);
const LeiauteFixo& LeiauteSintegra();
// Width, line ends, known records, field formats and domains, record order,
// the company records, dates inside the declared period, items under their
// document, a record 75 for every product, and the totals of record 90
// (every pair, "99" and the count of 90 records). Rule ids start with "SIN-".
std::vector<Achado> ValidarSintegra(const QByteArray& conteudo);
// One field of a SINTEGRA line by its layout name ("VALOR_TOTAL"), as it
// stands in the line; raises std::runtime_error for a name the record lacks.
QString CampoSintegra(const QString& linha, const QString& nome);

// "linha 12 C190 VL_OPR [SOMA-C190]: ..." one line per finding.
QString DescreverAchados(const std::vector<Achado>& achados);

} // namespace validador
