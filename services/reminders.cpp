/*
 * Gives a reminder kind its notification id, its delay and its text in the player's language. The
 * texts sit in one table per kind, with one row per language, and ReminderTexts first picks the
 * table by kind and then the row by language. The functions keep no state and the tables are
 * constant, so calls may come in any order. The tables share one length and one row order, and the
 * lookup depends on that length, so a language is added to all of them together.
 */
#include "services/reminders.h"

#include <cstddef>

namespace pool {

namespace {

// One language's text for one kind. The views point at string literals, which live for the whole
// run, so a text can be handed out without copying it. The language word must not be empty: a
// search for an empty word succeeds in every string, so such a row would match whatever language
// the player has.
struct Row {
  std::string_view language, title, body;
};

// 12 hours
constexpr Row kTwelveHours[] = {
    {"English", "Play Now", "Any time is right time to play pool. Come back now and find out what's next!"},
    {"German", "Jetzt spielen", "Zu jeder Zeit ist die richtige Zeit, um Pool zu spielen. Komm zurück und finde heraus, was als nächstes kommt!"},
    {"French", "Jouer", "N'importe quel moment est le bon moment pour jouer au billard. Revenez maintenant et découvrez ce qu'il y a à faire !"},
    {"Indonesian", "Main Sekarang", "Setiap saat adalah waktu yang tepat untuk bermain kolam renang. Kembalilah sekarang dan cari tahu apa selanjutnya!"},
    {"Italian", "Inizia a giocare!", "Ogni momento è il momento giusto per giocare a biliardo. Torna subito e scopri cosa succederà!"},
    {"Thai", "เล่นเลย", "เวลาใดก็ได้เป็นเวลาที่เหมาะสมในการเล่นสระว่ายน้ำ. กลับมาตอนนี้และหาว่าอะไรต่อไป!"},
    {"Russian", "Начать игру", "В любое время - подходящее время для игры в бильярд. Вернитесь сейчас и узнайте, что дальше!"},
    {"Spanish", "Jugar ahora", "Cualquier momento es el momento adecuado para jugar al billar. ¡Vuelve ahora y descubre lo que sigue!"},
    {"Portuguese", "Jogar agora", "Qualquer hora é a hora certa para jogar sinuca. Volte agora e descubra o que vem a seguir!"},
    {"Chinese", "现在播放", "任何時候都是適當的時候打池。 現在回來看看接下來會發生什麼！"},
    {"Korean", "지금 플레이", "언제든지 수영장을 재생할 수있는 적절한 시간입니다. 지금 돌아와서 다음 내용을 찾아보세요!"},
    {"Japanese", "今すぐプレイ", "いつでもプールを再生する適切な時間です。 今戻ってきて、次のものを見つけてください！"},
    {"Turkish", "Şimdi Oyna", "Her zaman bilardo oynamak için doğru zamandır. Şimdi geri gel ve sırada ne olduğunu öğren!"},
    {"Arabic", "العب الآن", "في أي وقت هو الوقت المناسب للعب البلياردو. عودي الآن واكتشفي ما التالي!"},
};

// 1 day
constexpr Row kOneDay[] = {
    {"English", "Lets play again", "Your cue is getting rusty. Come back and play!"},
    {"German", "Lass uns nochmal spielen", "Dein Stichwort wird rostig. Komm zurück und spiele!"},
    {"French", "Jouons encore", "Ton signal devient rouillé. Reviens jouer !"},
    {"Indonesian", "Ayo main lagi", "Isyarat Anda semakin berkarat. Kembalilah dan bermain!"},
    {"Italian", "Giochiamo ancora", "La tua stecca si sta arrugginendo. Torna e gioca!"},
    {"Thai", "มาเล่นกันอีกครั้ง", "คิวของคุณกำลังจะขึ้นสนิม กลับมาเล่นกัน!"},
    {"Russian", "Давай играть снова", "Твой сигнал становится ржавым. Вернись и играй!"},
    {"Spanish", "Juguemos otra vez", "Tu cue se está oxidado. Vuelve y juega!"},
    {"Portuguese", "Vamos jogar de novo", "Sua deixa está enferrujando. Volte e jogue!"},
    {"Chinese", "再玩一次", "你的暗示越來越生鏽了 回來玩！"},
    {"Korean", "다시 놀자", "당신의 큐는 녹슬지고 있습니다. 돌아와서 놀아!"},
    {"Japanese", "また遊びましょう", "あなたのキューは錆びている。 戻って遊びなさい！"},
    {"Turkish", "Tekrar oynayalım", "İşaretin paslanıyor. Geri gel ve oyna!"},
    {"Arabic", "دعونا نلعب مره اخرى", "جسمك أصبح صدئ. عودي وإلعبي!"},
};

// 3 days
constexpr Row kThreeDays[] = {
    {"English", "We miss you", "Its been a while since you've played. Come back to win more coins!"},
    {"German", "Wir vermissen Dich", "Es ist eine Weile her, seit du gespielt hast. Kommen Sie zurück, um mehr Münzen zu gewinnen!"},
    {"French", "Tu nous manques", "Ça fait un moment que tu n'as pas joué. Revenez pour gagner plus de pièces !"},
    {"Indonesian", "Kami merindukanmu", "Sudah lama sejak Anda telah bermain. Kembalilah untuk memenangkan lebih banyak koin!"},
    {"Italian", "Ci manchi", "E' da un po' che non giochi. Torna a vincere più monete!"},
    {"Thai", "พวกเราคิดถึงคุณ", "มันได้รับในขณะที่ตั้งแต่คุณได้เล่น. กลับมาที่จะชนะเหรียญมากขึ้น!"},
    {"Russian", "Мы скучаем по тебе", "Прошло много времени с тех пор, как ты играл. Вернитесь, чтобы выиграть больше монет!"},
    {"Spanish", "Te extrañamos", "Ha pasado mucho tiempo desde que juegas. ¡Vuelve para ganar más monedas!"},
    {"Portuguese", "Sentimos sua falta.", "Já faz um tempo que não tocas. Volte para ganhar mais moedas!"},
    {"Chinese", "我们想你", "已經有一段時間了，你已經玩了。 回來贏得更多金幣！"},
    {"Korean", "우리는 당신이 그리워요", "당신이 해본 적이 있기 때문에 그것은 잠시 동안. 더 많은 동전을 이기기 위해 돌아와!"},
    {"Japanese", "私たちはあなたを欠場します", "あなたがプレイして以来、それはしばらくしてきた。 より多くのコインを獲得するために戻ってきます!"},
    {"Turkish", "Seni özledik", "Çalmayalı uzun zaman oldu. Daha fazla para kazanmak için geri gel!"},
    {"Arabic", "إننا نفتقدك", "لقد مر وقت طويل منذ أن لعبت أعود لكسب المزيد من القطع النقدية!"},
};

// 7 days
constexpr Row kSevenDays[] = {
    {"English", "Play Now", "Your cues are waiting for you!"},
    {"German", "Jetzt spielen", "Ihre Queues warten auf Sie!"},
    {"French", "Jouer", "Vos indices vous attendent !"},
    {"Indonesian", "Main sekarang", "Isyarat Anda sedang menunggu untuk Anda!"},
    {"Italian", "Gioca subito", "I tuoi cues ti stanno aspettando!"},
    {"Thai", "เล่นตอนนี้", "ชี้นำของคุณกำลังรอคุณอยู่!"},
    {"Russian", "Начать игру", "Ваши сигналы ждут вас!"},
    {"Spanish", "Jugar ahora", "Tus cues te están esperando!"},
    {"Portuguese", "Jogar agora", "Suas pistas estão esperando por você!"},
    {"Chinese", "立即播放", "您的台球杆正在等您！"},
    {"Korean", "지금 플레이", "당신의 큐  당신을 기다리고 있습니다!"},
    {"Japanese", "今すぐプレイ", "あなたの手合図あなたを待っています！"},
    {"Turkish", "Şimdi Oyna", "İşçilerin seni bekliyor!"},
    {"Arabic", "العب الآن", "العظة الخاصة بك في انتظاركم!"},
};

// 14 days
constexpr Row kFourteenDays[] = {
    {"English", "Lets play again", "There are great things in store and you're just getting started. Come back and get your game on!"},
    {"German", "Lass uns nochmal spielen", "Es gibt tolle Dinge auf Lager und du fängst gerade erst an. Komm zurück und mach dein Spiel an!"},
    {"French", "Jouons encore", "Il y a de grandes choses en magasin et vous ne faites que commencer. Reviens et reprends ton jeu !"},
    {"Indonesian", "Ayo main lagi", "Ada hal-hal besar di toko dan Anda baru saja memulai. Kembalilah dan dapatkan permainanmu!"},
    {"Italian", "Giochiamo ancora", "Ci sono grandi cose in serbo e tu hai appena iniziato. Torna a giocare!"},
    {"Thai", "มาเล่นกันอีกครั้ง", "มีสิ่งที่ยอดเยี่ยมในร้านและคุณเพิ่งเริ่มต้น. กลับมาและได้รับเกมของคุณใน!"},
    {"Russian", "Давай играть снова", "Есть замечательные вещи, и ты только начинаешь. Вернитесь и получите игру!"},
    {"Spanish", "Juguemos otra vez", "Hay grandes cosas en la tienda y recién estás empezando. ¡Vuelve y ponte en juego!"},
    {"Portuguese", "Vamos jogar de novo", "Há coisas ótimas na loja e você está apenas começando. Volta e começa o teu jogo!"},
    {"Chinese", "再玩一次", "店內有很棒的東西，而您才剛開始。 回來，讓你的遊戲開始！"},
    {"Korean", "다시 놀자", "이 가게에 좋은 것들이 있고 당신은 단지 시작하고있다. 돌아와서 게임을 즐기세요!"},
    {"Japanese", "また遊びましょう", "店内には素晴らしいものがあり、始めたばかりです。 戻ってきて、あなたのゲームを手に入れよう！"},
    {"Turkish", "Tekrar oynayalım", "Mağazada harika şeyler var ve daha yeni başlıyorsun. Geri dön ve oyununu oyna!"},
    {"Arabic", "دعونا نلعب مره اخرى", "هناك أشياء عظيمة في المخزن وأنت بدأت للتو. عودي واحصلي على لعبتك!"},
};

// the daily cash
constexpr Row kDailyCash[] = {
    {"English", "Get 1 Pool Cash for FREE!", "Daily Free Cash is waiting for you. Collect now!"},
    {"German", "1 Pool-Bargeld KOSTENLOS!", "Free Cash wartet auf Sie.Sammeln Sie jetzt!"},
    {"French", "Obtiens 1 cash GRATUITEMENT !", "Free Cash vous attend. Recueillir maintenant !"},
    {"Indonesian", "Depatkan 1 uang tunai pool secara GRATIS!", "Gratis Cash menunggumu. Kumpulkan sekarang!"},
    {"Italian", "Ottieni 1 banconote GRATIS!", "Free Cash ti aspetta. Colleziona ora!"},
    {"Thai", "รับ1สระว่ายน้ำเงินสดฟรี!", "เงินสดฟรีกำลังรอคุณอยู่ สะสมเดี๋ยวนี้!"},
    {"Russian", "Получи валюту (1) БЕСПЛАТНО!", "Бесплатный наличными ждет вас. Собрать сейчас!"},
    {"Spanish", "¡Consigue 5 de dinero Pool GRATIS!", "Free Cash te está esperando. ¡Recógelo ahora!"},
    {"Portuguese", "Recebe 1 Notas do Pool GRÁTIS !", "Free Cash está esperando por você. Recolha agora!"},
    {"Chinese", "獲得 1 泳池現金免費！", "免費現金正在等著你。 立即收集！"},
    {"Korean", "1 풀 캐시 증정!", "무료 현금이 여러분을 기다리고 있습니다. 지금 모으십시오!"},
    {"Japanese", "1 Pool キャッシュを無料でゲット!", "無料現金があなたを待っています。 今すぐ収集！"},
    {"Turkish", "ÜCRETSİZ 1 Bilardo nakdi al!", "Free Cash sizi bekliyor. Şimdi toplayın!"},
    {"Arabic", "احصل على1 بركة نقدية مجانا!", "نقدا مجاني في انتظاركم. اجمعوا الآن!"},
};

}  // namespace

// Its size is the row count that ReminderTexts uses for every table, because a plain pointer to
// the rows no longer knows their number. A new language therefore needs a name here, a larger
// array size, and a row in each of the six tables. A table with fewer rows would be read past its
// end, and rows beyond this count would never be looked at. The matching itself uses the words in
// the rows, not these.
const std::array<std::string_view, 14> kReminderLanguages = {"English", "German",  "French",  "Indonesian", "Italian",
                                                             "Thai",    "Russian", "Spanish", "Portuguese", "Chinese",
                                                             "Korean",  "Japanese", "Turkish", "Arabic"};

// The one is added because the service takes id 0 as a request to choose an id itself; a kind
// whose value is 0 gets id 1 and keeps it. The id follows the enum's value, so reordering the
// kinds changes the ids. A reminder still pending under its old id would then not be replaced by
// the new one, and the player could get both.
int32_t ReminderId(ReminderKind kind) { return static_cast<int32_t>(kind) + 1; }

// The result is 64 bits wide because callers scale it to microseconds: 14 days are 1,209,600 s, or
// 1,209,600,000,000 microseconds, far more than 32 bits hold. A day is a flat 86,400 s, so a
// reminder of whole days added to the local time falls at the same time of day as the moment it
// was scheduled.
int64_t ReminderDelaySeconds(ReminderKind kind) {
  constexpr int64_t kHour = 3600, kDay = 24 * kHour;
  switch (kind) {
    case ReminderKind::TwelveHours: return 12 * kHour;
    case ReminderKind::OneDay: return kDay;
    case ReminderKind::ThreeDays: return 3 * kDay;
    case ReminderKind::SevenDays: return 7 * kDay;
    case ReminderKind::FourteenDays: return 14 * kDay;
    case ReminderKind::DailyCash: return kDay;
    case ReminderKind::PlayReminder: return 60;
    case ReminderKind::TestSend: break;
  }
  // The test send ends here with one second, and so would a value that no case names, so the delay
  // is never zero.
  return 1;
}

// Returns views into the tables or the shared play-reminder constants, so the caller makes its own
// strings if it wants to change them. The kind must be one that the switch names, because the
// pointer to the rows starts out null and is read right after it. A new kind needs either a table
// or an early return here.
ReminderText ReminderTexts(ReminderKind kind, std::string_view language) {
  const Row* rows = nullptr;
  switch (kind) {
    case ReminderKind::TwelveHours: rows = kTwelveHours; break;
    case ReminderKind::OneDay: rows = kOneDay; break;
    case ReminderKind::ThreeDays: rows = kThreeDays; break;
    case ReminderKind::SevenDays: rows = kSevenDays; break;
    case ReminderKind::FourteenDays: rows = kFourteenDays; break;
    case ReminderKind::DailyCash: rows = kDailyCash; break;
    // These two kinds have no table and leave before the rows are read, so they give the same text
    // whatever the language.
    case ReminderKind::PlayReminder:
    case ReminderKind::TestSend: return {kPlayReminderTitle, kPlayReminderBody};
  }
  // Every matching row replaces the choice, so the last one wins; English
  // (the first row) stands when no word matches.
  ReminderText chosen{rows[0].title, rows[0].body};
  // The search is for the row's word anywhere in the language string, with case counted.
  // "ChineseSimplified" contains "Chinese", so the row at index 9 is taken, while "spanish"
  // matches nothing and keeps the English text, as an empty string does. A string holding both
  // "German" and "French" ends with French, since index 2 comes after index 1. Row order thus
  // matters only when more than one word matches, apart from the first row, which is the fallback.
  for (std::size_t i = 0; i < kReminderLanguages.size(); ++i)
    if (language.find(rows[i].language) != std::string_view::npos) chosen = {rows[i].title, rows[i].body};
  return chosen;
}

}  // namespace pool
