#pragma once
// The message a companion program sends the main window to bring one of its
// documents up: a text of four fields, each ended by ";" (the sender's file
// name, the series, the number and a kind). It arrives over a local socket
// that only this user's processes may reach; the reply is "1".
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The document handed over by the last message (and by the menu: 0 = new).
inline QString ProgramaMensagem;
inline QString SerieDocumento;
// The caller handed SerieDocumento on purpose: the invoice and transport-bill
// screens open that series instead of their default one.
inline bool SerieDocumentoInformada = false;
inline int NumeroDocumento = 0;
inline QString TipoMensagem;

struct MensagemPrograma {
    QString programa;
    QString serie;
    int numero = 0;
    QString tipo;
};

struct InterpretacaoMensagem {
    bool valida = false;
    QString erro; // the user's message when not valida
    MensagemPrograma campos;
};

// Splits the text up to its first zero: every piece ended by ";" fills the
// next field; pieces after the fourth and text after the last ";" are
// dropped. A field the text does not reach keeps its value in anterior. A
// number that is not a whole number makes the message invalid.
InterpretacaoMensagem InterpretarMensagemPrograma(const QString& texto, const MensagemPrograma& anterior = {});

// The form class that shows the message's document; empty for an unknown sender.
QString ClasseFormularioMensagem(const MensagemPrograma& mensagem);

// Longest message accepted (bytes); longer ones are cut there.
inline constexpr int TamanhoMaximoMensagemPrograma = 4096;

// The user's own folder for the channel: XDG_RUNTIME_DIR when it is his and
// closed to others, else a private folder under the temporary one; empty
// when neither is safe.
QString PastaCanalMensagemProgramas();
// Path of the local socket the main window listens on, in that folder;
// empty when there is none. A sender speaks only to a socket of its own user,
// and the window answers only peers of its user.
QString NomeCanalMensagemProgramas();

// Listens for the companions' messages. Each text is answered "1" at once and
// handed to recebida through the event loop, so the sender never waits for
// the screen it opens.
class ServidorMensagemProgramas : public QObject {
    Q_OBJECT
public:
    explicit ServidorMensagemProgramas(QObject* parent = nullptr);
    ~ServidorMensagemProgramas() override;
    // False (with the reason in erro) when the channel could not be opened.
    bool Iniciar(const QString& nome = NomeCanalMensagemProgramas(), QString* erro = nullptr);
    void Parar();
    QString Nome() const;

signals:
    void recebida(const QString& texto);

private:
    void novaConexao();
    void ler(QLocalSocket* socket);
    QLocalServer* servidor_ = nullptr;
};

// What a companion does: sends the text and waits for the reply (the number
// answered, or -1 when nobody answered within the time).
int EnviarMensagemPrograma(const QString& texto, const QString& nome = NomeCanalMensagemProgramas(),
                           int esperaMs = 5000);
